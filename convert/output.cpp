/*
 * Sends what a producer makes to the export destination and reports the outcome as an
 * OutputResult. Standard output, devices and pipes are written in place through a raw descriptor.
 * Regular or new files go through saveFileSafely. With holdBack, in-place output is first
 * collected in memory and written only after the producer returns true.
 */
#include "output.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace
{

OutputResult failed(const QString &what, int error)
{
    return {false, false, QStringLiteral("%1: %2").arg(what, qt_error_string(error))};
}

// Standard output, a device or a pipe, written to where it is.
OutputResult writeInPlace(const QString &path, const SafeSaveProducer &produce, bool holdBack)
{
    const bool standardOutput = path.isEmpty() || path == QLatin1String("-");
    const QString shown = standardOutput ? QStringLiteral("standard output") : path;
    int fd = STDOUT_FILENO;
    if (!standardOutput) {
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return failed(QStringLiteral("cannot open %1").arg(shown), errno);
    }
    int writeError = 0;
    const SafeSaveSink write = [&](QByteArrayView piece) {
        // The first failing write records errno; every later piece is then dropped, and the sink
        // keeps returning false.
        if (writeError == 0 && !writeFully(fd, piece))
            writeError = errno;
        return writeError == 0;
    };
    QByteArray held;
    const SafeSaveSink hold = [&held](QByteArrayView piece) {
        held.append(piece);
        return true;
    };
    OutputResult result;
    // The producer's false return sets abandoned, whichever sink it was given; with holdBack,
    // nothing has reached the descriptor at that point.
    result.abandoned = !produce(holdBack ? hold : write);
    if (!result.abandoned && holdBack)
        write(held);
    // Standard output is never closed. A close failure counts only when no write failed earlier,
    // so the first error is the one reported.
    if (!standardOutput && ::close(fd) != 0 && writeError == 0)
        writeError = errno;
    // A write error is reported even when abandoned is also set.
    if (writeError != 0)
        return failed(QStringLiteral("cannot write %1").arg(shown), writeError);
    result.ok = !result.abandoned;
    return result;
}

} // namespace

OutputResult writeOutput(const QString &path, const SafeSaveProducer &produce, bool holdBack)
{
    // A device or a pipe would be replaced by a plain file if it were saved like a file.
    const QFileInfo info(path);
    if (path.isEmpty() || path == QLatin1String("-") ||
        (info.exists() && !info.isFile() && !info.isDir()))
        return writeInPlace(path, produce, holdBack);
    const SafeSaveResult saved = saveFileSafely(path, produce);
    if (saved.ok)
        return {true, false, QString()};
    // Not ok with no error text means the producer gave up.
    if (saved.error.isEmpty())
        return {false, true, QString()};
    return {false, false, QStringLiteral("cannot write %1: %2").arg(path, saved.error)};
}
