#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Where export writes its text, a piece at a time: standard output ("-" or no path), a device or
// a pipe that exists (written to as it is, never replaced), or a regular file. A regular file is
// written beside itself and renamed over the old one by commit(), so a failure, or no commit,
// leaves the old file whole. Unlike the contact file it is not forced to the disk first: it can
// always be made again from the contact file.
class Output
{
public:
    Output() = default;
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;
    ~Output(); // without commit() the new file goes

    bool open(const QString &path);
    bool write(QByteArrayView bytes);
    bool commit();
    // What went wrong, for the first call that returned false.
    QString error() const { return error_; }

private:
    bool fail(const QString &what);

    QString path_;
    int fd_ = -1;
    bool ownsFd_ = false;
    QByteArray temp_;   // the new file while it is written; empty when writing in place
    QByteArray target_; // what the new file replaces
    QString error_;
};
