#include "contactfileprefetch.h"

#include <QThread>

ContactFilePrefetch::ContactFilePrefetch(const QString &path) : path_(path)
{
    if (path_.isEmpty())
        return;
    // Qt takes the first thread that asks for its thread data for the main thread. The reader's
    // QFile would ask first when it is started before the application object, so this thread
    // asks now.
    QThread::currentThread();
    reader_ = std::thread([this] { result_ = readContactFile(path_); });
}

ContactFilePrefetch::~ContactFilePrefetch()
{
    wait();
}

void ContactFilePrefetch::wait()
{
    if (reader_.joinable())
        reader_.join();
}

std::optional<LoadResult> ContactFilePrefetch::take(const QString &path)
{
    wait();
    if (path_.isEmpty() || path != path_ || result_.status == LoadStatus::NoFile)
        return std::nullopt;
    path_.clear();
    return std::move(result_);
}
