// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
// The seat page in a real browser: headless Chromium at a phone's viewport, driven through its
// DevTools pipe, on the loopback address only.
#include "seatpeople.h"
#include "seatserver.h"
#include "seatsnapshot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Chromium speaking the DevTools protocol on two pipes: commands in on fd 3, answers and events out
// on fd 4, each message a JSON text ended by a NUL.
class Browser
{
public:
    Browser() = default;
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;
    ~Browser()
    {
        if (m_process.state() != QProcess::NotRunning) {
            command("Browser.close", {}, false);
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
        for (const int fd : {m_in, m_out}) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    bool start(const QString& program, const QString& profile)
    {
        int toBrowser[2];
        int fromBrowser[2];
        if (::pipe2(toBrowser, O_CLOEXEC) != 0 || ::pipe2(fromBrowser, O_CLOEXEC) != 0)
            return false;
        m_in = toBrowser[1];
        m_out = fromBrowser[0];
        m_process.setChildProcessModifier([read = toBrowser[0], write = fromBrowser[1]] {
            ::dup2(read, 3);
            ::dup2(write, 4);
        });
        QStringList arguments = {
            QStringLiteral("--headless"), QStringLiteral("--remote-debugging-pipe"),
            QStringLiteral("--user-data-dir=") + profile, QStringLiteral("--no-first-run"),
            QStringLiteral("--no-default-browser-check"), QStringLiteral("--disable-gpu"),
            QStringLiteral("--disable-extensions"), QStringLiteral("--disable-sync"),
            // Nothing but the loopback address: no background fetches, no name look-ups, and a dead
            // proxy on the loopback address for anything else.
            QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
            QStringLiteral("--disable-default-apps"), QStringLiteral("--disable-client-side-phishing-detection"),
            QStringLiteral("--disable-features=Translate,OptimizationHints,MediaRouter,AutofillServerCommunication"),
            QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"),
            QStringLiteral("--proxy-server=http://127.0.0.1:9"), QStringLiteral("--hide-scrollbars"),
            QStringLiteral("--window-size=390,844"), QStringLiteral("about:blank")};
        // Its sandbox refuses to run as root; the page it opens is the program's own.
        if (::geteuid() == 0)
            arguments.prepend(QStringLiteral("--no-sandbox"));
        // Its complaints about the missing desktop bus and the like go to the profile's folder.
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(profile + QStringLiteral("/chromium.log"));
        m_process.start(program, arguments);
        const bool started = m_process.waitForStarted(10000);
        ::close(toBrowser[0]);
        ::close(fromBrowser[1]);
        return started;
    }

    // Sends a command (to the page's session when attached) and waits for its result.
    QJsonObject command(const QString& method, const QJsonObject& params = {}, bool wait = true)
    {
        const int id = ++m_lastId;
        QJsonObject message{
            {QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
        if (!m_session.isEmpty() && !method.startsWith(QStringLiteral("Target.")) &&
            !method.startsWith(QStringLiteral("Browser.")))
            message.insert(QStringLiteral("sessionId"), m_session);
        const QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\0';
        if (::write(m_in, bytes.constData(), size_t(bytes.size())) != bytes.size() || !wait)
            return {};
        while (true) {
            QJsonObject next = nextMessage(30000);
            if (next.isEmpty())
                return {{QStringLiteral("error"), QStringLiteral("no answer to ") + method}};
            if (next.value(QStringLiteral("id")).toInt() == id)
                return next;
            m_events.append(next);
        }
    }

    // Opens a page target and speaks to it from now on.
    bool attach()
    {
        const QJsonObject created =
            command(QStringLiteral("Target.createTarget"), {{QStringLiteral("url"), QStringLiteral("about:blank")}});
        const QString target = created[QStringLiteral("result")][QStringLiteral("targetId")].toString();
        const QJsonObject attached = command(QStringLiteral("Target.attachToTarget"),
                                             {{QStringLiteral("targetId"), target}, {QStringLiteral("flatten"), true}});
        m_session = attached[QStringLiteral("result")][QStringLiteral("sessionId")].toString();
        return !m_session.isEmpty();
    }

    // The value of a script run in the page.
    QJsonValue evaluate(const QString& expression)
    {
        const QJsonObject answer =
            command(QStringLiteral("Runtime.evaluate"), {{QStringLiteral("expression"), expression},
                                                         {QStringLiteral("returnByValue"), true},
                                                         {QStringLiteral("awaitPromise"), true}});
        return answer[QStringLiteral("result")][QStringLiteral("result")][QStringLiteral("value")];
    }

    // Waits until the page has loaded: its document complete and its script run.
    bool waitForLoad(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (evaluate(QStringLiteral("document.readyState")).toString() == u"complete")
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    QByteArray screenshot()
    {
        const QJsonObject shot =
            command(QStringLiteral("Page.captureScreenshot"), {{QStringLiteral("format"), QStringLiteral("png")}});
        return QByteArray::fromBase64(shot[QStringLiteral("result")][QStringLiteral("data")].toString().toLatin1());
    }

private:
    QJsonObject nextMessage(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (true) {
            const qsizetype end = m_buffer.indexOf('\0');
            if (end >= 0) {
                const QByteArray text = m_buffer.left(end);
                m_buffer.remove(0, end + 1);
                return QJsonDocument::fromJson(text).object();
            }
            pollfd wait{m_out, POLLIN, 0};
            const int left = timeoutMs - int(clock.elapsed());
            if (left <= 0 || ::poll(&wait, 1, left) <= 0)
                return {};
            char chunk[1 << 16];
            const ssize_t n = ::read(m_out, chunk, sizeof chunk);
            if (n <= 0)
                return {};
            m_buffer.append(chunk, n);
        }
    }

    QProcess m_process;
    int m_in = -1;
    int m_out = -1;
    int m_lastId = 0;
    QString m_session;
    QByteArray m_buffer;
    QList<QJsonObject> m_events;
};

QString jsText(const QString& text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

class SeatBrowserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void typedName_showsSeat();
    void change_reachesOpenPage();
    void hostileNames_stayText();

private:
    // Types text in the find field as a person would, one character at a time.
    void type(const QString& text);
    void save(const QByteArray& png, const QString& name);

    QString m_chromium;
    QTemporaryDir m_profile;
    SeatPeople m_people;
    SeatServer m_server;
    std::unique_ptr<Browser> m_browser;
};

void SeatBrowserTest::initTestCase()
{
    m_chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (m_chromium.isEmpty())
        QSKIP("chromium is not installed (scripts/install-deps.sh installs it): the page is not tried in a browser");
    m_people = MakeSeatPeople(200);
}

void SeatBrowserTest::init()
{
    m_server.start(0, SeatSnapshot::single(QStringLiteral("春季大会"), m_people.groups, m_people.readings));
    m_browser = std::make_unique<Browser>();
    QVERIFY(m_browser->start(m_chromium, m_profile.path()));
    QVERIFY(m_browser->attach());
    // A phone: 390 × 844 CSS pixels at three device pixels each, touch, a mobile viewport.
    m_browser->command(QStringLiteral("Emulation.setDeviceMetricsOverride"), {{QStringLiteral("width"), 390},
                                                                              {QStringLiteral("height"), 844},
                                                                              {QStringLiteral("deviceScaleFactor"), 3},
                                                                              {QStringLiteral("mobile"), true}});
    m_browser->command(QStringLiteral("Emulation.setTouchEmulationEnabled"), {{QStringLiteral("enabled"), true}});
    const QString url = QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.port()).arg(m_server.path());
    m_browser->command(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}});
    QVERIFY(m_browser->waitForLoad(10000));
}

void SeatBrowserTest::cleanup()
{
    m_browser.reset();
    m_server.stop();
}

void SeatBrowserTest::type(const QString& text)
{
    m_browser->evaluate(QStringLiteral("document.getElementById('q').focus()"));
    for (const QChar c : text)
        m_browser->command(QStringLiteral("Input.insertText"), {{QStringLiteral("text"), QString(c)}});
}

void SeatBrowserTest::save(const QByteArray& png, const QString& name)
{
    QVERIFY(png.startsWith("\x89PNG"));
    QFile file(QDir::current().filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(png);
    if (const QByteArray folder = qgetenv("TAVLO_PAGE_SHOTS"); !folder.isEmpty()) {
        QFile copy(QDir(QString::fromLocal8Bit(folder)).filePath(name));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(png);
    }
}

void SeatBrowserTest::typedName_showsSeat()
{
    // The page fits the phone: nothing wider than the viewport.
    QCOMPARE(m_browser->evaluate(QStringLiteral("document.documentElement.scrollWidth")).toInt(), 390);
    const QString name = m_people.names.at(57);
    const QString reading = m_people.readings.value(name);
    type(reading.section(u' ', 0, 0) + ToKatakana(reading.section(u' ', 1)));
    QString seat;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(seat =
              m_browser->evaluate(QStringLiteral("(document.querySelector('#found .seat .where')||{}).textContent||''"))
                  .toString())
             .isEmpty(),
        5000);
    QCOMPARE(m_browser->evaluate(QStringLiteral("document.querySelector('#found .seat .who').firstChild.textContent"))
                 .toString(),
             name);
    const int group = 57 / 4;
    QCOMPARE(seat, QStringLiteral("%1組%2番").arg(m_people.groups.at(group).number).arg(QChar(u'A' + 57 % 4)));
    // The field's text is large enough to read and tap on a phone.
    QVERIFY(m_browser->evaluate(QStringLiteral("parseFloat(getComputedStyle(document.getElementById('q')).fontSize)"))
                .toDouble() >= 20);
    m_browser->evaluate(QStringLiteral("document.activeElement.blur()"));
    save(m_browser->screenshot(), QStringLiteral("seatpage-light.png"));

    m_browser->command(QStringLiteral("Emulation.setEmulatedMedia"),
                       {{QStringLiteral("features"),
                         QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("prefers-color-scheme")},
                                                {QStringLiteral("value"), QStringLiteral("dark")}}}}});
    // Dark when the phone is dark.
    QCOMPARE(m_browser->evaluate(QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString(),
             QStringLiteral("rgb(18, 19, 22)"));
    save(m_browser->screenshot(), QStringLiteral("seatpage-dark.png"));
}

void SeatBrowserTest::change_reachesOpenPage()
{
    type(QStringLiteral("遅刻"));
    QTRY_VERIFY_WITH_TIMEOUT(m_browser->evaluate(QStringLiteral("document.getElementById('found').textContent"))
                                 .toString()
                                 .contains(QStringLiteral("当たる人はいません")),
                             5000);
    // A late arrival joins: the open page shows the newcomer's seat and the new table within 2 s.
    GroupTable changed = m_people.groups;
    changed.append(GroupRow{QString::number(changed.size() + 1), {QStringLiteral("遅刻 太郎")}});
    QElapsedTimer clock;
    clock.start();
    m_server.publish(SeatSnapshot::single(QStringLiteral("春季大会"), changed, m_people.readings));
    QTRY_VERIFY_WITH_TIMEOUT(
        m_browser->evaluate(QStringLiteral("(document.querySelector('#found .seat .where')||{}).textContent||''"))
                .toString() == QStringLiteral("%1組A番").arg(changed.size()),
        2000);
    qInfo("the change reached the page after %lld ms", clock.elapsed());
    QVERIFY(m_browser->evaluate(QStringLiteral("document.getElementById('table').textContent"))
                .toString()
                .contains(QStringLiteral("遅刻 太郎")));
    QCOMPARE(m_browser->evaluate(QStringLiteral("document.getElementById('q').value")).toString(),
             QStringLiteral("遅刻"));
}

void SeatBrowserTest::hostileNames_stayText()
{
    const GroupTable hostile = {
        {QStringLiteral("1"),
         {QStringLiteral("<script>alert(1)</script>"), QStringLiteral("\"><img src=x>"), QStringLiteral("山田 花子")}}};
    m_server.publish(SeatSnapshot::single(QStringLiteral("春季大会"), hostile, {}));
    QTRY_VERIFY_WITH_TIMEOUT(m_browser->evaluate(QStringLiteral("document.getElementById('table').textContent"))
                                 .toString()
                                 .contains(QStringLiteral("<script>alert(1)</script>")),
                             5000);
    type(QStringLiteral("img"));
    QTRY_COMPARE_WITH_TIMEOUT(
        m_browser->evaluate(QStringLiteral("document.querySelectorAll('#found .seat').length")).toInt(), 1, 5000);
    QCOMPARE(m_browser->evaluate(QStringLiteral("document.querySelector('#found .seat .who').textContent")).toString(),
             QStringLiteral("\"><img src=x>"));
    QCOMPARE(m_browser->evaluate(QStringLiteral("document.querySelectorAll('img').length")).toInt(), 0);
    QCOMPARE(m_browser->evaluate(QStringLiteral("document.querySelectorAll('script').length")).toInt(), 1);
    QCOMPARE(m_browser
                 ->evaluate(QStringLiteral("document.getElementById('found').textContent.includes(%1)")
                                .arg(jsText(QStringLiteral("同じ組：<script>alert(1)</script>、山田 花子"))))
                 .toBool(),
             true);
}

QTEST_GUILESS_MAIN(SeatBrowserTest)
#include "tst_seatbrowser.moc"
