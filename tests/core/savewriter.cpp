// Helper of tst_crashsafesave: saves config.ini or a schedule file through the program's own
// savers.
//   savewriter loop KIND PATH    saves state A and B in turn for ever; prints "ready" once the
//                                first save is done (the test kills it at a random moment)
//   savewriter once KIND PATH A|B  one save of that state
//   savewriter fullfs KIND       mounts a 64 KiB tmpfs in a mount namespace of its own, fills
//                                it and checks that a save reports the failure and keeps the
//                                old file; exit 0 passed, 1 failed, 77 cannot mount (skip)
// KIND is config or schedule.
#include "core/boardconfig.h"
#include "schedule/schedulefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

bool save(const QString& kind, const QString& path, bool stateA, int growth, QString* error)
{
    if (kind == QLatin1String("config")) {
        BoardConfig config;
        config.TxMode = stateA ? 1 : 2;
        config.IP = stateA ? QStringLiteral("192.168.0.100") : QStringLiteral("10.1.2.3");
        config.Port = stateA ? 5000 : 6001;
        config.SchFile = (stateA ? QStringLiteral("가.sch") : QStringLiteral("나.sch")) +
                         QString(growth, QLatin1Char('x'));
        return SaveConfig(config, path, error);
    }
    Schedule schedule;
    for (int n = 1; n <= Schedule::Lines; ++n) {
        ScheduleLine& line = schedule.at(n);
        line.Gubun = stateA ? 1 : 2;
        line.Item = stateA ? 0 : n % 9 + 1;
        line.File = QStringLiteral("그림%1%2.bmp").arg(QString::number(n), QString(growth, QLatin1Char('y')));
        line.Delay = stateA ? 30 : 55;
    }
    return ScheduleFile::write(schedule, path, error);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int fail(const char* what, const QString& detail = {})
{
    std::printf("FAIL: %s %s\n", what, qPrintable(detail));
    return 1;
}

// Needs a mount namespace: root gets one directly, anyone else through a user namespace.
bool privateMount(const QByteArray& folder)
{
    if (::unshare(geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    if (geteuid() != 0) {
        // Inside a new user namespace we are nobody until mapped onto ourselves.
        const auto put = [](const char* file, const QByteArray& text) {
            const int fd = ::open(file, O_WRONLY);
            const bool ok = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) ==
                                           ssize_t(text.size());
            if (fd >= 0)
                ::close(fd);
            return ok;
        };
        put("/proc/self/setgroups", "deny");
        const QByteArray uid = QByteArray::number(getuid());
        (void)put("/proc/self/uid_map", "0 " + uid + " 1");
    }
    // Mounts made here must not reach the rest of the machine.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    return ::mount("sorvak-full", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                   "size=64k,mode=0700") == 0;
}

int fullFileSystem(const QString& kind)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    if (!privateMount(folder)) {
        std::printf("SKIP: cannot mount a small tmpfs here: %s\n", std::strerror(errno));
        return 77;
    }
    const QString path = dir.filePath(kind == QLatin1String("config") ? "config.ini" : "a.sch");
    QString error;
    if (!save(kind, path, true, 0, &error))
        return fail("first save", error);
    const QByteArray old = readAll(path);
    // Fill what is left, a page at a time, until the file system says it is full.
    {
        QFile filler(dir.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly))
            return fail("filler");
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size() && filler.flush()) {
        }
    }
    const bool saved = save(kind, path, false, 200, &error);
    const QByteArray after = readAll(path);
    const QStringList left =
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    ::umount(folder.constData());
    if (saved)
        return fail("a save onto a full file system reported success");
    if (!error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        return fail("the error does not say the disk is full:", error);
    if (after != old)
        return fail("the old file changed");
    const QStringList expected{QStringLiteral("filler"), QFileInfo(path).fileName()};
    if (QStringList(left) != QStringList(expected) &&
        QStringList{left.value(1), left.value(0)} != expected)
        return fail("files left:", left.join(QLatin1Char(' ')));
    std::printf("PASS: %s\n", qPrintable(error));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    const QString mode = args.value(0);
    const QString kind = args.value(1);
    if (kind != QLatin1String("config") && kind != QLatin1String("schedule"))
        return 2;
    QString error;
    if (mode == QLatin1String("loop")) {
        if (!save(kind, args.value(2), false, 0, &error))
            return fail("save", error);
        std::printf("ready\n");
        std::fflush(stdout);
        for (bool stateA = true;; stateA = !stateA)
            if (!save(kind, args.value(2), stateA, 0, &error))
                return fail("save", error);
    }
    if (mode == QLatin1String("once"))
        return save(kind, args.value(2), args.value(3) == QLatin1String("A"), 0, &error)
                   ? 0
                   : fail("save", error);
    if (mode == QLatin1String("fullfs"))
        return fullFileSystem(kind);
    return 2;
}
