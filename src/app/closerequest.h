#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (kill, the end of a desktop session) is a request to close the main window, as its
// close button is: the close question is asked and the normal shutdown runs, instead of the
// process dying with its link open. The signal handler only writes a byte to a socket pair; the
// notifier turns it into requested() on the main thread. One object per process.
class CloseRequest : public QObject
{
    Q_OBJECT
public:
    explicit CloseRequest(QObject* parent = nullptr);
    ~CloseRequest() override;
    CloseRequest(const CloseRequest&) = delete;
    CloseRequest& operator=(const CloseRequest&) = delete;

signals:
    void requested();

private:
    int m_fds[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};
