#pragma once

// A desktop portal played by the test: the Screenshot interface with PickColor and its version
// property, on a connection of its own to the test's private session bus (the tests run under
// dbus-run-session). It answers only when told to, so a test can look at the program while the
// desktop's picker would be up.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace rainquill::testing {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The colour as the portal sends it: (ddd), channels from 0 to 1.
struct PortalColour
{
    double red = 0;
    double green = 0;
    double blue = 0;
};

inline QDBusArgument& operator<<(QDBusArgument& argument, const PortalColour& colour)
{
    argument.beginStructure();
    argument << colour.red << colour.green << colour.blue;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument& operator>>(const QDBusArgument& argument, PortalColour& colour)
{
    argument.beginStructure();
    argument >> colour.red >> colour.green >> colour.blue;
    argument.endStructure();
    return argument;
}

} // namespace rainquill::testing

Q_DECLARE_METATYPE(rainquill::testing::PortalColour)

namespace rainquill::testing {

// The request object of one call: notes Request.Close.
class StandInRequest : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    bool closed = false;

public slots:
    void Close() { closed = true; }
};

class StandInPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version)
public:
    struct Call
    {
        QString sender;       // the caller's unique name
        QString parentWindow; // as passed
        QVariantMap options;
        QString path; // the request's path the portal answered with
    };

    struct Response
    {
        uint code = 0;
        QVariantMap results;
    };

    static Response picked(PortalColour colour)
    {
        return {0, {{QStringLiteral("color"), QVariant::fromValue(colour)}}};
    }
    static Response cancelled() { return {1, {}}; }
    static Response failed() { return {2, {}}; }

    explicit StandInPortal(uint version = 2) : m_version(version)
    {
        qDBusRegisterMetaType<PortalColour>();
    }
    ~StandInPortal() override { leaveBus(); }

    // Takes the portal's name and object on a new connection to the session bus. Without the
    // Screenshot interface, the object is there but offers none of it, as a portal whose desktop
    // has no screenshot backend.
    bool joinBus(bool withScreenshot = true)
    {
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in")));
        if (!m_bus->isConnected())
            return false;
        QObject* exported = withScreenshot ? static_cast<QObject*>(this) : &m_otherInterface;
        return m_bus->registerObject(kPortalPath, exported,
                                     QDBusConnection::ExportAllSlots |
                                         QDBusConnection::ExportAllProperties) &&
               m_bus->registerService(kPortalService);
    }

    // Drops the name and the connection, as a portal that ends does.
    void leaveBus()
    {
        if (!m_bus)
            return;
        m_bus->unregisterService(kPortalService);
        m_bus->unregisterObject(kPortalPath, QDBusConnection::UnregisterTree);
        m_bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
    }

    uint version() const { return m_version; }

    // How the next PickColor call goes.
    bool failCalls = false;                    // a D-Bus error instead of a handle
    bool choosePath = false;                   // a path of its own, as portals before tokens did
    std::optional<Response> answerBeforeReply; // sent before the call's reply

    QList<Call> calls;

    // Answers the last call on its path.
    void answer(const Response& response) { send(calls.constLast().path, response); }
    // Sends a response on any path, as a portal does for other callers' requests.
    void send(const QString& path, const Response& response)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(path, kRequestInterface, QStringLiteral("Response"));
        signal << response.code << response.results;
        m_bus->send(signal);
    }
    bool lastClosed() const { return !m_requests.isEmpty() && m_requests.constLast()->closed; }

    // Returns once every message this portal has sent has reached the program and been handled:
    // a round trip to the bus on the portal's connection, then on the program's, then the
    // program's events.
    void settle()
    {
        const auto ping = [](const QDBusConnection& bus) {
            bus.call(QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
        };
        if (m_bus)
            ping(*m_bus);
        ping(QDBusConnection::sessionBus());
        QCoreApplication::processEvents();
    }

public slots:
    QDBusObjectPath PickColor(const QString& parent_window, const QVariantMap& options)
    {
        Call call{message().service(), parent_window, options, QString()};
        if (failCalls) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not allowed"));
            calls << call;
            return {};
        }
        QString sender = call.sender.mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString token = choosePath ? QStringLiteral("own%1").arg(calls.size())
                                         : options.value(QStringLiteral("handle_token")).toString();
        call.path = kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
        calls << call;

        auto request = std::make_shared<StandInRequest>();
        m_bus->registerObject(call.path, request.get(), QDBusConnection::ExportAllSlots);
        m_requests << request;
        if (answerBeforeReply)
            send(call.path, *answerBeforeReply);
        return QDBusObjectPath(call.path);
    }

private:
    uint m_version;
    StandInRequest m_otherInterface;
    std::unique_ptr<QDBusConnection> m_bus;
    QList<std::shared_ptr<StandInRequest>> m_requests;
};

} // namespace rainquill::testing
