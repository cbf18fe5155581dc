// Media in a meeting, measured per participant. Every participant is a process of its own
// (this program with --participant), so its CPU time and resident memory are its own and
// not those of a test harness holding several sessions.
//
//   bench_media [--quick] [--counts 2,4] [--runs N] [--size WxH] [--fps N] [--window S] [--no-warmup]
//               [--stages]
//   defaults also from ZQ_BENCH_MEDIA_COUNTS, _RUNS, _SIZE, _FPS, _WINDOW_S, _WARMUP (0 = none)
//
// It starts a private Janus (scripts/media-server of ZQ_SOURCE_DIR) and stops it at the end.
// After one uncounted warm-up meeting, for every count and run: a new room that admits one new token per
// participant; the participants load the media library, and once all have, they are told to start at the same
// moment (test sources in distinct colours and tones, VP8, headless). Each reports the time from start() to
// the first picture in each other participant's colour; then all measure their own utime+stime over the same
// window, and Janus's memory is read while they are still in the room.
//
// --stages: every participant writes the moments of its join's stages (websocket, session,
// publisher, each subscription, ICE, first RTP, first decoded picture) to stderr, each
// line led by its id, to see where the time to the first picture goes.
//
// The late joiner of a running meeting is started (and loads the media library) only once the
// others see each other, as an engine loads it when its user asks to join.
//
// Lines on stdout:
//   machine cores=N loadavg=..   (one-minute load average when it starts)
//   participant count=N run=R id=pI load_ms=.. joined_ms=.. feed_ms=pJ:.. first_ms=pJ:..,.. cpu_pct=..
//               rss_kib=.. fps=pJ:..,.. tone=pJ:ok|<Hz>,..   (joined: our feed published;
//               feed: pJ's feed announced; first: pJ's picture here, all from start())
//   janus count=N run=R rss_kib=.. cpu_pct=..
//   summary count=N first_ms_median=.. first_ms_max=.. cpu_pct_median=.. rss_kib_median=.. fps_min=..
//   janus_rss_kib=..
// Exit 0 when everything was measured, 77 when the machine has no interface ICE can use,
// 1 (with the reason on stderr) when a measurement could not be made. Nothing here judges
// a figure.

#include "janusroom.h"
#include "mediasession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QNetworkInterface>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

struct Who {
    QString id;
    quint32 colour;
    double tone;
};
const Who palette[] = {{"p1", 0xe02020, 440},  {"p2", 0x20c040, 660},  {"p3", 0x2040e0, 880},
                       {"p4", 0xe0c020, 1100}, {"p5", 0xc020e0, 1320}, {"p6", 0x20c0c0, 1540},
                       {"p7", 0xf08020, 1760}, {"p8", 0x808080, 1980}};
constexpr int maxParticipants = int(sizeof(palette) / sizeof(palette[0]));

void out(const QString& line)
{
    std::fputs(qPrintable(line + "\n"), stdout);
    std::fflush(stdout);
}

void complain(const QString& line)
{
    std::fputs(qPrintable("bench_media: " + line + "\n"), stderr);
    std::fflush(stderr);
}

// Ticks of utime + stime; the command name may hold spaces, so fields count after ')'.
long long cpuTicks(const QString& pid)
{
    QFile f("/proc/" + pid + "/stat");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray all = f.readAll();
    const QList<QByteArray> fields = all.mid(all.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields[11].toLongLong() + fields[12].toLongLong();
}

long residentKiB(const QString& pid)
{
    QFile f("/proc/" + pid + "/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

double cpuPercent(long long ticks, qint64 wallNs)
{
    return wallNs > 0 ? 100.0 * double(ticks) / double(sysconf(_SC_CLK_TCK)) / (double(wallNs) / 1e9) : -1;
}

// "key=value key=value" after the line's first word.
QHash<QString, QString> fieldsOf(const QString& line)
{
    QHash<QString, QString> h;
    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
    for (int i = 1; i < words.size(); ++i) {
        const int eq = words[i].indexOf('=');
        if (eq > 0)
            h.insert(words[i].left(eq), words[i].mid(eq + 1));
    }
    return h;
}

QSize parseSize(const QString& text)
{
    const QStringList p = text.split('x');
    return p.size() == 2 ? QSize(p[0].toInt(), p[1].toInt()) : QSize();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Blocks in the event loop until done() or the time is up.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QString argValue(const QStringList& args, const QString& name, const QString& fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

// ---- one participant -----------------------------------------------------------------------

// Commands arrive on stdin, one a line: "go", "measure", "quit". End of input also quits, so a
// participant never outlives its coordinator.
class ParticipantRun : public QObject {
public:
    bool prepare(const QStringList& args)
    {
        me_.id = argValue(args, "--id", "p1");
        me_.colour = argValue(args, "--colour", "ff0000").toUInt(nullptr, 16);
        me_.tone = argValue(args, "--tone", "440").toDouble();
        for (const QString& p : argValue(args, "--peers", "").split(',', Qt::SkipEmptyParts)) {
            const QStringList f = p.split(':');
            if (f.size() == 3)
                peers_.push_back({f[0], f[1].toUInt(nullptr, 16), f[2].toDouble()});
        }
        windowMs_ = int(argValue(args, "--window", "10").toDouble() * 1000);
        join_.server = argValue(args, "--server", "");
        join_.room = argValue(args, "--room", "0").toLongLong();
        join_.token = qEnvironmentVariable("ZQ_BENCH_MEDIA_TOKEN");
        join_.participantId = me_.id;
        join_.micOn = join_.cameraOn = true;
        join_.test.enabled = true;
        join_.test.colour = me_.colour;
        join_.test.toneHz = me_.tone;
        join_.videoSize = parseSize(argValue(args, "--size", "640x360"));
        join_.fps = argValue(args, "--fps", "30").toInt();
        join_.headless = true;

        // Loaded the way the engine loads it at the first meeting: from beside the program.
        QElapsedTimer load;
        load.start();
        const QString lib = QCoreApplication::applicationDirPath() + "/libzqmeetingmedia.so";
        void* handle = dlopen(lib.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            out(QString("failed reason=dlopen detail=%1")
                    .arg(QString::fromUtf8(dlerror()).replace(' ', '_')));
            return false;
        }
        auto create = reinterpret_cast<ZqMediaCreateSession>(dlsym(handle, ZQ_MEDIA_CREATE_SESSION));
        if (!create) {
            out("failed reason=dlsym");
            return false;
        }
        session_ = create(nullptr);
        const double loadMs = load.nsecsElapsed() / 1e6;
        connect(session_, &MediaSession::frameReady, this, &ParticipantRun::onFrame);
        // Where the join's time goes: our own publishing, then each other feed's appearance.
        connect(session_, &MediaSession::joined, this,
                [this] { joinedMs_ = sinceStart_.nsecsElapsed() / 1e6; });
        connect(session_, &MediaSession::feedAdded, this, [this](const QString& id, bool screen) {
            if (!screen && !feedMs_.contains(id))
                feedMs_.insert(id, sinceStart_.nsecsElapsed() / 1e6);
        });
        connect(session_, &MediaSession::failed, this, [this](const QString& reason, const QString& detail) {
            out(QString("failed reason=%1 detail=%2")
                    .arg(QString(reason).replace(' ', '_'), QString(detail).replace(' ', '_')));
            QCoreApplication::exit(1);
        });
        input_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(input_, &QSocketNotifier::activated, this, &ParticipantRun::onInput);
        out(QString("ready load_ms=%1").arg(loadMs, 0, 'f', 1));
        return true;
    }

    ~ParticipantRun() override
    {
        if (session_) {
            session_->stop();
            delete session_;
        }
    }

private:
    void onInput()
    {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input_->setEnabled(false);
            QCoreApplication::exit(2);
            return;
        }
        pending_.append(buf, int(n));
        int nl;
        while ((nl = pending_.indexOf('\n')) >= 0) {
            const QByteArray cmd = pending_.left(nl).trimmed();
            pending_.remove(0, nl + 1);
            if (cmd == "go") {
                sinceStart_.start();
                session_->start(join_);
            } else if (cmd == "measure") {
                measure();
            } else if (cmd == "quit") {
                QCoreApplication::exit(0);
            }
        }
    }

    void onFrame(const QString& id, bool screen)
    {
        if (screen)
            return;
        const auto peer =
            std::find_if(peers_.begin(), peers_.end(), [&](const Who& w) { return w.id == id; });
        if (peer == peers_.end())
            return;
        ++frames_[id];
        // Only a picture in the sender's own colour counts: a grey or black first frame from a
        // decoder that has not yet seen a key frame is not the other participant.
        if (!firstMs_.contains(id) && imageNearColour(session_->remoteFrame(id, false), peer->colour)) {
            firstMs_.insert(id, sinceStart_.nsecsElapsed() / 1e6);
            if (firstMs_.size() == int(peers_.size())) {
                QStringList parts, feeds;
                for (const Who& w : peers_) {
                    parts << QString("%1:%2").arg(w.id).arg(firstMs_.value(w.id), 0, 'f', 1);
                    feeds << QString("%1:%2").arg(w.id).arg(feedMs_.value(w.id, -1), 0, 'f', 1);
                }
                out(QString("first first_ms=%1 joined_ms=%2 feed_ms=%3")
                        .arg(parts.join(','))
                        .arg(joinedMs_, 0, 'f', 1)
                        .arg(feeds.join(',')));
            }
        }
    }

    void measure()
    {
        const QString self = QString::number(QCoreApplication::applicationPid());
        const long long ticks0 = cpuTicks(self);
        frames_.clear();
        QElapsedTimer wall;
        wall.start();
        QTimer::singleShot(windowMs_, this, [this, self, ticks0, wall] {
            const long long ticks = cpuTicks(self) - ticks0;
            const qint64 ns = wall.nsecsElapsed();
            QStringList fps, tones;
            for (const Who& w : peers_) {
                fps << QString("%1:%2").arg(w.id).arg(frames_.value(w.id) / (ns / 1e9), 0, 'f', 1);
                const double hz = session_->audioFrequency(w.id);
                tones << QString("%1:%2").arg(
                    w.id, qAbs(hz - w.tone) <= w.tone * 0.05 ? QString("ok") : QString::number(hz, 'f', 0));
            }
            out(QString("result cpu_pct=%1 rss_kib=%2 fps=%3 tone=%4")
                    .arg(cpuPercent(ticks, ns), 0, 'f', 1)
                    .arg(residentKiB(self))
                    .arg(fps.join(','), tones.join(',')));
        });
    }

    Who me_;
    std::vector<Who> peers_;
    int windowMs_ = 10000;
    MediaJoin join_;
    MediaSession* session_ = nullptr;
    QSocketNotifier* input_ = nullptr;
    QByteArray pending_;
    QElapsedTimer sinceStart_;
    QHash<QString, double> firstMs_;
    QHash<QString, double> feedMs_;
    double joinedMs_ = -1;
    QHash<QString, int> frames_;
};

// ---- the coordinator -----------------------------------------------------------------------

struct Child {
    Who who;
    QString token;
    std::unique_ptr<QProcess> proc;
    QByteArray stdoutBuf;
    QHash<QString, QHash<QString, QString>> lines; // by first word
};

QString masked(QString text, const std::vector<std::unique_ptr<Child>>& children)
{
    for (const auto& c : children)
        if (!c->token.isEmpty())
            text.replace(c->token, c->token.left(4) + QString::fromUtf8("…"));
    return text;
}

bool hasIceInterface()
{
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        if ((i.flags() & QNetworkInterface::IsUp) && !(i.flags() & QNetworkInterface::IsLoopBack) &&
            !i.addressEntries().isEmpty())
            return true;
    return false;
}

struct Options {
    QList<int> counts{2, 4};
    int runs = 3;
    QString size = "640x360";
    int fps = 30;
    double windowS = 10;
    double settleS = 2;
    int readyTimeoutMs = 20000;
    int firstTimeoutMs = 20000;
    bool warmup = true;
    bool lateJoin = true;
    bool stages = false;
};

struct Samples {
    std::vector<double> firstMs, cpuPct, rssKiB, fps, janusRss;
    // A participant joining a meeting that is already running: its first picture of each
    // of the others, the usual way into a meeting.
    std::vector<double> lateFirstMs;
};

class Coordinator {
public:
    Coordinator(const Options& o) : o_(o) {}

    int run()
    {
        if (!hasIceInterface()) {
            complain(
                "skipped: this machine has only the loopback interface \"lo\"; ICE never uses 127.0.0.1, "
                "so no media can flow between participants");
            return 77;
        }
        if (!QFile::exists(QCoreApplication::applicationDirPath() + "/libzqmeetingmedia.so")) {
            complain("libzqmeetingmedia.so is not beside the program (build the zqmeetingmedia target)");
            return 1;
        }
        // Other work on the machine shows in every CPU figure; say how busy it was.
        QFile load("/proc/loadavg");
        load.open(QIODevice::ReadOnly);
        out(QString("machine cores=%1 loadavg=%2")
                .arg(sysconf(_SC_NPROCESSORS_ONLN))
                .arg(QString::fromUtf8(load.readAll()).section(' ', 0, 0)));
        QString error;
        if (!janus_.start(&error)) {
            complain("the media server did not start: " + error);
            return 1;
        }
        janusPid_ = QString::number(janus_.pid());
        int status = 0;
        // The first meeting of a fresh HOME builds GStreamer's plugin registry and reads
        // every plugin from disk, which a client meets once per installation, not per meeting.
        if (o_.warmup) {
            complain("warm-up meeting (not counted)");
            Samples ignored;
            if (!meeting(2, 0, &ignored, 0.5))
                status = 1;
        }
        for (int count : o_.counts) {
            if (status != 0)
                break;
            Samples s;
            for (int r = 1; r <= o_.runs && status == 0; ++r) {
                complain(QString("%1 participants, run %2/%3").arg(count).arg(r).arg(o_.runs));
                if (!meeting(count, r, &s, o_.windowS))
                    status = 1;
                else if (o_.lateJoin && count >= 3 && !meeting(count, r, &s, 0, true))
                    status = 1;
            }
            if (status != 0)
                break;
            out(QString(
                    "summary count=%1 first_ms_median=%2 first_ms_max=%3 cpu_pct_median=%4 rss_kib_median=%5 "
                    "fps_min=%6 janus_rss_kib=%7")
                    .arg(count)
                    .arg(median(s.firstMs), 0, 'f', 1)
                    .arg(*std::max_element(s.firstMs.begin(), s.firstMs.end()), 0, 'f', 1)
                    .arg(median(s.cpuPct), 0, 'f', 1)
                    .arg(median(s.rssKiB), 0, 'f', 0)
                    .arg(*std::min_element(s.fps.begin(), s.fps.end()), 0, 'f', 1)
                    .arg(median(s.janusRss), 0, 'f', 0));
            if (!s.lateFirstMs.empty())
                out(QString("summary-late count=%1 first_ms_median=%2 first_ms_max=%3")
                        .arg(count)
                        .arg(median(s.lateFirstMs), 0, 'f', 1)
                        .arg(*std::max_element(s.lateFirstMs.begin(), s.lateFirstMs.end()), 0, 'f', 1));
        }
        janus_.stop();
        return status;
    }

private:
    bool fail(const QString& why)
    {
        complain(masked(why, children_));
        for (const auto& c : children_) {
            const QString err =
                masked(QString::fromUtf8(c->proc->readAllStandardError()), children_).trimmed();
            if (!err.isEmpty())
                complain(c->who.id + " said:\n" + err.right(3000));
        }
        return false;
    }

    // The first child that failed or ended, as a text; empty when all are alive.
    QString trouble() const
    {
        for (const auto& c : children_) {
            if (c->lines.contains("failed")) {
                const auto f = c->lines.value("failed");
                return QString("%1 failed: %2 (%3)").arg(c->who.id, f.value("reason"), f.value("detail"));
            }
            if (c->proc->state() == QProcess::NotRunning)
                return QString("%1 ended early (exit %2)").arg(c->who.id).arg(c->proc->exitCode());
        }
        return QString();
    }

    bool allHave(const QString& word) const
    {
        return std::all_of(children_.begin(), children_.end(),
                           [&](const std::unique_ptr<Child>& c) { return c->lines.contains(word); });
    }

    bool waitAll(const QString& word, int timeoutMs, const QString& what)
    {
        QString bad;
        const bool ok = waitFor([&] { return !(bad = trouble()).isEmpty() || allHave(word); }, timeoutMs);
        if (!bad.isEmpty())
            return fail(bad);
        if (!ok) {
            QStringList late;
            for (const auto& c : children_)
                if (!c->lines.contains(word))
                    late << c->who.id;
            return fail(
                QString("%1 within %2 s: not %3").arg(what).arg(timeoutMs / 1000.0).arg(late.join(", ")));
        }
        return true;
    }

    void sendAll(const QByteArray& cmd)
    {
        for (const auto& c : children_)
            c->proc->write(cmd + "\n");
    }

    void endChildren()
    {
        sendAll("quit");
        for (const auto& c : children_) {
            c->proc->closeWriteChannel();
            if (!c->proc->waitForFinished(10000)) {
                c->proc->kill();
                c->proc->waitForFinished(2000);
            }
        }
        children_.clear();
    }

    bool meeting(int count, int run, Samples* s, double windowS, bool lateLast = false)
    {
        QStringList tokens;
        for (int i = 0; i < count; ++i) {
            tokens << QUuid::createUuid().toString(QUuid::Id128);
            if (!janus_.addToken(tokens.last()))
                return fail("Janus refused a token");
        }
        const qint64 room = janus_.createRoom(tokens);
        if (!room)
            return fail("Janus refused to create a room");
        const bool ok = lateLast ? lateJoinIn(room, tokens, count, run, s)
                                 : meetingIn(room, tokens, count, run, s, windowS);
        endChildren();
        janus_.destroyRoom(room);
        return ok;
    }

    // Starts participants first..last-1 of a meeting of count in room; with lateLast the
    // others do not wait for the last one's picture (it joins after them).
    void spawn(qint64 room, const QStringList& tokens, int count, double windowS, bool lateLast,
               int first = 0, int last = -1)
    {
        for (int i = first; i < (last < 0 ? count : last); ++i) {
            auto c = std::make_unique<Child>();
            c->who = palette[i];
            c->token = tokens[i];
            QStringList peers;
            for (int j = 0; j < count; ++j)
                if (j != i && !(lateLast && j == count - 1))
                    peers << QString("%1:%2:%3")
                                 .arg(palette[j].id)
                                 .arg(palette[j].colour, 6, 16, QChar('0'))
                                 .arg(palette[j].tone);
            c->proc = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Not on the command line, where any user of the machine could read it.
            env.insert("ZQ_BENCH_MEDIA_TOKEN", c->token);
            if (o_.stages) {
                env.insert("QT_LOGGING_RULES", "zq.media.stages.debug=true");
                env.insert("QT_MESSAGE_PATTERN", c->who.id + " %{message}");
                c->proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            }
            c->proc->setProcessEnvironment(env);
            Child* raw = c.get();
            QObject::connect(c->proc.get(), &QProcess::readyReadStandardOutput, [raw] {
                raw->stdoutBuf += raw->proc->readAllStandardOutput();
                int nl;
                while ((nl = raw->stdoutBuf.indexOf('\n')) >= 0) {
                    const QString line = QString::fromUtf8(raw->stdoutBuf.left(nl)).trimmed();
                    raw->stdoutBuf.remove(0, nl + 1);
                    raw->lines.insert(line.section(' ', 0, 0), fieldsOf(line));
                }
            });
            c->proc->start(QCoreApplication::applicationFilePath(),
                           {"--participant", "--id", c->who.id, "--colour",
                            QString("%1").arg(c->who.colour, 6, 16, QChar('0')), "--tone",
                            QString::number(c->who.tone), "--peers", peers.join(','), "--server",
                            janus_.server(), "--room", QString::number(room), "--size", o_.size, "--fps",
                            QString::number(o_.fps), "--window", QString::number(windowS)});
            children_.push_back(std::move(c));
        }
    }

    bool lateJoinIn(qint64 room, const QStringList& tokens, int count, int run, Samples* s)
    {
        spawn(room, tokens, count, 1, true, 0, count - 1);
        if (!waitAll("ready", o_.readyTimeoutMs, "the participants did not load the media library"))
            return false;
        sendAll("go");
        QString bad;
        const bool settled = waitFor(
            [&] {
                bad = trouble();
                return !bad.isEmpty() ||
                       std::all_of(children_.begin(), children_.end(), [](const std::unique_ptr<Child>& c) {
                           return c->lines.contains("first");
                       });
            },
            o_.firstTimeoutMs);
        if (!bad.isEmpty())
            return fail(bad);
        if (!settled)
            return fail("the meeting did not start before the late participant joined");
        // Loaded only now, as an engine loads the library when its user asks to join: what the
        // library prepares in the background has no more head start than it would there.
        spawn(room, tokens, count, 1, true, count - 1, count);
        Child* late = children_.back().get();
        if (!waitAll("ready", o_.readyTimeoutMs, "the late participant did not load the media library"))
            return false;
        late->proc->write("go\n");
        if (!waitFor([&] { return !(bad = trouble()).isEmpty() || late->lines.contains("first"); },
                     o_.firstTimeoutMs))
            return fail(
                bad.isEmpty()
                    ? QString("the late participant saw nobody within %1 s").arg(o_.firstTimeoutMs / 1000.0)
                    : bad);
        if (!bad.isEmpty())
            return fail(bad);
        const auto first = late->lines.value("first");
        for (const QString& part : first.value("first_ms").split(','))
            s->lateFirstMs.push_back(part.section(':', 1).toDouble());
        out(QString("late count=%1 run=%2 id=%3 joined_ms=%4 feed_ms=%5 first_ms=%6")
                .arg(count)
                .arg(run)
                .arg(late->who.id, first.value("joined_ms"), first.value("feed_ms"),
                     first.value("first_ms")));
        return true;
    }

    bool meetingIn(qint64 room, const QStringList& tokens, int count, int run, Samples* s, double windowS)
    {
        spawn(room, tokens, count, windowS, false);
        if (!waitAll("ready", o_.readyTimeoutMs, "the participants did not load the media library"))
            return false;
        sendAll("go");
        if (!waitAll("first", o_.firstTimeoutMs, "every participant did not see every other one's picture"))
            return false;
        // Past the join: encoders and jitter buffers have settled before the window opens.
        waitFor([this] { return !trouble().isEmpty(); }, int(o_.settleS * 1000));
        if (!trouble().isEmpty())
            return fail(trouble());
        const long long janusTicks0 = cpuTicks(janusPid_);
        QElapsedTimer wall;
        wall.start();
        sendAll("measure");
        if (!waitAll("result", int(windowS * 1000) + 10000, "the participants did not report their window"))
            return false;
        const double janusCpu = cpuPercent(cpuTicks(janusPid_) - janusTicks0, wall.nsecsElapsed());
        const long janusRss = residentKiB(janusPid_);
        if (janusRss <= 0 || janusTicks0 < 0)
            return fail("cannot read Janus's /proc/" + janusPid_ + "/status");

        for (const auto& c : children_) {
            const auto ready = c->lines.value("ready");
            const auto first = c->lines.value("first");
            const auto result = c->lines.value("result");
            for (const QString& part : first.value("first_ms").split(','))
                s->firstMs.push_back(part.section(':', 1).toDouble());
            for (const QString& part : result.value("fps").split(',')) {
                const double fps = part.section(':', 1).toDouble();
                if (fps <= 0)
                    return fail(QString("%1 received no pictures from %2 during the window")
                                    .arg(c->who.id, part.section(':', 0, 0)));
                s->fps.push_back(fps);
            }
            const double cpu = result.value("cpu_pct").toDouble();
            const double rss = result.value("rss_kib").toDouble();
            if (cpu < 0 || rss <= 0)
                return fail(c->who.id + " could not read its own /proc/self/stat or status");
            s->cpuPct.push_back(cpu);
            s->rssKiB.push_back(rss);
            out(QString("participant count=%1 run=%2 id=%3 load_ms=%4 joined_ms=%5 feed_ms=%6 first_ms=%7 "
                        "cpu_pct=%8 rss_kib=%9 ")
                    .arg(count)
                    .arg(run)
                    .arg(c->who.id, ready.value("load_ms"), first.value("joined_ms"), first.value("feed_ms"),
                         first.value("first_ms"), result.value("cpu_pct"), result.value("rss_kib")) +
                QString("fps=%1 tone=%2").arg(result.value("fps"), result.value("tone")));
        }
        s->janusRss.push_back(janusRss);
        out(QString("janus count=%1 run=%2 rss_kib=%3 cpu_pct=%4")
                .arg(count)
                .arg(run)
                .arg(janusRss)
                .arg(janusCpu, 0, 'f', 1));
        return true;
    }

    Options o_;
    JanusRoomServer janus_;
    QString janusPid_;
    std::vector<std::unique_ptr<Child>> children_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains("--participant")) {
        ParticipantRun p;
        if (!p.prepare(args))
            return 1;
        return app.exec();
    }

    Options o;
    if (args.contains("--quick")) {
        o.runs = 1;
        o.windowS = 3;
        o.settleS = 1;
    }
    auto pick = [&](const char* flag, const char* env, const QString& fallback) {
        return argValue(args, flag, qEnvironmentVariable(env, fallback));
    };
    o.counts.clear();
    for (const QString& c : pick("--counts", "ZQ_BENCH_MEDIA_COUNTS", "2,4").split(',', Qt::SkipEmptyParts))
        o.counts << c.toInt();
    o.runs = pick("--runs", "ZQ_BENCH_MEDIA_RUNS", QString::number(o.runs)).toInt();
    o.size = pick("--size", "ZQ_BENCH_MEDIA_SIZE", o.size);
    o.fps = pick("--fps", "ZQ_BENCH_MEDIA_FPS", QString::number(o.fps)).toInt();
    o.windowS = pick("--window", "ZQ_BENCH_MEDIA_WINDOW_S", QString::number(o.windowS)).toDouble();
    o.stages = args.contains("--stages");
    o.warmup = !args.contains("--no-warmup") && qEnvironmentVariable("ZQ_BENCH_MEDIA_WARMUP", "1") != "0";
    for (int c : o.counts)
        if (c < 2 || c > maxParticipants) {
            complain(QString("a meeting here has 2 to %1 participants, not %2").arg(maxParticipants).arg(c));
            return 2;
        }
    if (o.runs < 1 || o.windowS <= 0 || parseSize(o.size).isEmpty() || o.fps < 1) {
        complain("usage: bench_media [--quick] [--counts 2,4] [--runs N] [--size WxH] [--fps N] [--window S] "
                 "[--no-warmup] [--stages]");
        return 2;
    }
    // scripts/media-server is found through ZQ_SOURCE_DIR; the source tree this was built
    // from serves when it is not set.
    if (qEnvironmentVariableIsEmpty("ZQ_SOURCE_DIR"))
        qputenv("ZQ_SOURCE_DIR", ZQ_BENCH_SOURCE_DIR);
    Coordinator c(o);
    return c.run();
}
