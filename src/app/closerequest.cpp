#include "app/closerequest.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The one value a signal handler may use: written once before the handler is installed.
volatile sig_atomic_t writeEnd = -1;

void onTerminate(int signal)
{
    const char byte = char(signal);
    if (writeEnd >= 0 && ::write(writeEnd, &byte, 1) < 0) {
        // Nothing to do in a signal handler: a full pipe already holds a request.
    }
}

} // namespace

CloseRequest::CloseRequest(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0)
        return;
    writeEnd = m_fds[0];
    m_notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        int first = 0;
        for (ssize_t got; (got = ::read(m_fds[1], buffer, sizeof buffer)) > 0;)
            if (first == 0)
                first = buffer[0];
        if (first != 0)
            emit requested(first);
    });
    struct sigaction action
    {
    };
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : Signals)
        ::sigaction(signal, &action, nullptr);
}

CloseRequest::~CloseRequest()
{
    if (m_fds[0] < 0)
        return;
    for (const int signal : Signals)
        ::signal(signal, SIG_DFL);
    writeEnd = -1;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}
