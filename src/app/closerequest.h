#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

// SIGTERM (kill, a system shutdown, the end of a desktop session), SIGINT (Ctrl+C) and SIGHUP
// (the terminal went away) end the program in order, without asking: nobody may be there to
// answer, and a shutdown would otherwise wait its whole grace period and kill the process with
// its link open. The signal handler only writes the signal's number to a socket pair; the
// notifier turns it into requested() on the main thread, where the normal shutdown runs. One
// object per process.
class CloseRequest : public QObject
{
    Q_OBJECT
public:
    explicit CloseRequest(QObject* parent = nullptr);
    ~CloseRequest() override;
    CloseRequest(const CloseRequest&) = delete;
    CloseRequest& operator=(const CloseRequest&) = delete;

    // The signals handled.
    static constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

signals:
    // signal: the number of the signal received first.
    void requested(int signal);

private:
    int m_fds[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};
