#pragma once

// Runs code that must not block on a FIFO, such as reading a file whose name came from outside.
// Should the code block anyway, in open() waiting for a writer or in read() waiting for data,
// the guard opens and closes the FIFO's writing end after a time-out, which lets it go on, and
// reports the hang instead of hanging the test.

#include <QFile>
#include <QString>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

inline bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// True when code returned within two seconds.
template <typename Code> bool returnsWithoutBlocking(const QString& fifo, Code code)
{
    auto done = std::async(std::launch::async, code);
    if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready)
        return true;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    return false;
}
