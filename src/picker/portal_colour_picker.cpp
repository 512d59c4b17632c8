/*
 * Runs one colour pick through the desktop portal as a chain of asynchronous bus calls driven by
 * m_state. pick checks the bus and asks for the Screenshot interface's version. versionAnswered
 * subscribes at the predicted request path and calls PickColor, and pickColorAnswered moves the
 * subscription when the portal chose another path. responseReceived turns the Response signal into
 * an outcome. Each reply handler carries the pick number it was made for, and is dropped once a
 * newer pick or another state has taken over. Both finish and close unsubscribe, stop watching the
 * portal and return to Idle; only finish emits finished.
 */
#include "picker/portal_colour_picker.h"
#include "picker/pick_log.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace rainquill {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// PickColor came with version 2 of the Screenshot interface.
constexpr uint kPickColorVersion = 2;

constexpr uint kResponseSuccess = 0;
constexpr uint kResponseCancelled = 1;

// Errors that say there is no Screenshot portal to ask, as opposed to one that failed: no such
// name on the bus, object, interface or property (GDBus, which the portal uses, says the last two
// with InvalidArgs).
bool saysNoScreenshotPortal(const QDBusError& error)
{
    // Only errors in this list make the version query end as Unavailable; any other error ends as
    // Failed with its reason.
    static const QStringList kNames = {
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
        QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
    };
    return kNames.contains(error.name());
}

// What the user reads of an error from the bus: its message as the bus gave it.
QString errorReason(const QDBusError& error)
{
    // Falls back to the error's name when the bus sent no message text.
    return error.message().isEmpty() ? error.name() : error.message();
}

// The request's path as the portal makes it from the caller's unique bus name and the token.
QString predictedRequestPath(const QDBusConnection& bus, const QString& token)
{
    // A unique name such as :1.42 becomes 1_42, giving the path
    // /org/freedesktop/portal/desktop/request/1_42/rainquill_pick_3.
    QString sender = bus.baseService();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// Unique within the process; letters, digits and underscores only, as a path element must be.
QString nextHandleToken()
{
    // The counter only grows, so two picks in one process never share a token, and so never share
    // a request path.
    static quint64 count = 0;
    return QStringLiteral("rainquill_pick_%1").arg(++count);
}

std::optional<Colour> colourFromResults(const QVariant& resultsArgument)
{
    // A missing or wrongly typed color entry yields nothing, which responseReceived reports as a
    // failure.
    const QVariantMap results = qdbus_cast<QVariantMap>(resultsArgument);
    const QVariant colour = results.value(QStringLiteral("color"));
    if (!colour.canConvert<QDBusArgument>())
        return std::nullopt;
    const auto structure = colour.value<QDBusArgument>();
    // Only a structure of three doubles is read; any other signature is refused before extraction.
    if (structure.currentSignature() != QLatin1String("(ddd)"))
        return std::nullopt;
    double red = 0, green = 0, blue = 0;
    structure.beginStructure();
    structure >> red >> green >> blue;
    structure.endStructure();
    return ColourFromPortal(red, green, blue);
}

} // namespace

std::optional<Colour> ColourFromPortal(double red, double green, double blue)
{
    // NaN is unordered, so std::clamp would pass it through to lround; it is refused before
    // rounding.
    if (std::isnan(red) || std::isnan(green) || std::isnan(blue))
        return std::nullopt;
    const auto channel = [](double value) {
        // 0.5 gives lround(127.5) = 128, since halves round away from zero; -0.2 clamps to 0 and
        // 1.3 to 255.
        return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
    };
    return rgb(channel(red), channel(green), channel(blue));
}

PortalColourPicker::PortalColourPicker(QObject* parent)
    : PortalColourPicker(QDBusConnection::sessionBus(), parent)
{}

PortalColourPicker::PortalColourPicker(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus)
{}

PortalColourPicker::~PortalColourPicker()
{
    close();
}

void PortalColourPicker::pick(const QString& parentWindow)
{
    // A call during a pick changes nothing: the number, the path and the state all stay as they
    // were.
    if (m_state != State::Idle)
        return;
    // Raising the number first makes every handler still queued from an earlier pick stale.
    ++m_pickNumber;
    m_parentWindow = parentWindow;
    m_requestPath.clear();
    m_state = State::AskingVersion;
    // Without a session bus there is no portal to ask.
    if (!m_bus.isConnected()) {
        // Deferred to the event loop so that finished() never comes from inside pick(); the checks
        // drop it when close() or a new pick came first.
        QTimer::singleShot(0, this, [this, number = m_pickNumber] {
            if (number == m_pickNumber && m_state == State::AskingVersion)
                finish(Outcome::Unavailable);
        });
        return;
    }

    // A portal that leaves the bus (it crashed, or the session is ending) will not answer.
    m_portalWatcher = new QDBusServiceWatcher(kPortalService, m_bus,
                                              QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_portalWatcher, &QDBusServiceWatcher::serviceUnregistered, this,
            [this] { fail(tr("桌面门户在取色时退出了。")); });

    QDBusMessage get = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                      kPropertiesInterface, QStringLiteral("Get"));
    // Properties.Get takes the interface name and the property name; the value comes back wrapped
    // in a variant.
    get << kScreenshotInterface << QStringLiteral("version");
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, number = m_pickNumber](QDBusPendingCallWatcher* answered) {
                // deleteLater keeps the watcher alive until this handler has returned.
                answered->deleteLater();
                if (number == m_pickNumber && m_state == State::AskingVersion)
                    versionAnswered(answered->reply());
            });
}

void PortalColourPicker::versionAnswered(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QDBusError error(reply);
        if (saysNoScreenshotPortal(error))
            finish(Outcome::Unavailable);
        else
            fail(errorReason(error));
        return;
    }
    // No value to compare is treated like no portal.
    if (reply.arguments().isEmpty()) {
        finish(Outcome::Unavailable);
        return;
    }
    const QVariant version = reply.arguments().constFirst().value<QDBusVariant>().variant();
    // A version that is not an unsigned integer, or is below 2, means PickColor is missing:
    // Unavailable rather than Failed.
    if (version.typeId() != QMetaType::UInt || version.toUInt() < kPickColorVersion) {
        finish(Outcome::Unavailable);
        return;
    }

    const QString token = nextHandleToken();
    m_requestPath = predictedRequestPath(m_bus, token);
    // When the signal cannot be subscribed, the call is never made, so no picker appears whose
    // answer could not be heard.
    if (!subscribe(m_requestPath)) {
        fail(errorReason(m_bus.lastError()));
        return;
    }
    // responseReceived accepts Calling as well as Waiting, so a Response that comes before this
    // reply still counts.
    m_state = State::Calling;
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, kScreenshotInterface, QStringLiteral("PickColor"));
    // The parent window comes first, then the options holding the token the path was predicted
    // from.
    call << m_parentWindow << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, number = m_pickNumber](QDBusPendingCallWatcher* answered) {
                answered->deleteLater();
                if (number == m_pickNumber && m_state == State::Calling)
                    pickColorAnswered(answered->reply());
            });
}

void PortalColourPicker::pickColorAnswered(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ErrorMessage) {
        fail(errorReason(QDBusError(reply)));
        return;
    }
    if (reply.arguments().isEmpty()) {
        fail(tr("桌面门户的回答无法理解。"));
        return;
    }
    // Portals older than handle_token choose the path themselves.
    const QString handle = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    // An empty handle keeps the predicted path; only a different, non-empty one moves the
    // subscription.
    if (!handle.isEmpty() && handle != m_requestPath) {
        unsubscribe();
        m_requestPath = handle;
        if (!subscribe(m_requestPath)) {
            const QString reason = errorReason(m_bus.lastError());
            close();
            fail(reason);
            return;
        }
    }
    // From here only the Response signal, a portal leaving the bus, or close() ends the pick.
    m_state = State::Waiting;
}

void PortalColourPicker::responseReceived(const QDBusMessage& message)
{
    // Signals for other paths, and any that arrive once the pick has ended, are ignored.
    if ((m_state != State::Calling && m_state != State::Waiting) || message.path() != m_requestPath)
        return;
    const QList<QVariant> arguments = message.arguments();
    // Response carries a uint code and a map of results; anything shorter or mistyped counts as a
    // failure.
    if (arguments.size() < 2 || arguments.at(0).typeId() != QMetaType::UInt) {
        fail(tr("桌面门户的回答无法理解。"));
        return;
    }
    const uint response = arguments.at(0).toUInt();
    qCDebug(lcPick) << "portal answered" << response << "on" << m_requestPath;
    if (response == kResponseCancelled) {
        finish(Outcome::Cancelled);
        return;
    }
    // 2, and anything newer, is a pick the desktop ended by itself.
    if (response != kResponseSuccess) {
        fail(tr("桌面中止了取色。"));
        return;
    }
    // A success without a readable colour is still a failure, so Picked always carries a colour
    // that was read.
    if (const std::optional<Colour> colour = colourFromResults(arguments.at(1)))
        finish(Outcome::Picked, *colour);
    else
        fail(tr("桌面没有给出颜色。"));
}

void PortalColourPicker::close()
{
    // Only Calling and Waiting have a request on the portal to withdraw; the reply to Close is not
    // awaited.
    if (m_state == State::Calling || m_state == State::Waiting) {
        const QDBusMessage request = QDBusMessage::createMethodCall(
            kPortalService, m_requestPath, kRequestInterface, QStringLiteral("Close"));
        m_bus.asyncCall(request);
    }
    unsubscribe();
    stopWatchingPortal();
    // Returning to Idle without emitting is what keeps finished() from following close(), and it
    // makes the state checks drop any later handler.
    m_state = State::Idle;
}

bool PortalColourPicker::subscribe(const QString& path)
{
    // QDBusConnection::connect takes the slot in string form here; on failure m_subscribedPath
    // keeps its old value.
    if (!m_bus.connect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), this,
                       SLOT(responseReceived(QDBusMessage))))
        return false;
    // Kept apart from m_requestPath, so that unsubscribe disconnects exactly what was connected,
    // even after the request path has moved.
    m_subscribedPath = path;
    return true;
}

void PortalColourPicker::unsubscribe()
{
    // A second call finds the path empty and does nothing.
    if (m_subscribedPath.isEmpty())
        return;
    m_bus.disconnect(kPortalService, m_subscribedPath, kRequestInterface,
                     QStringLiteral("Response"), this, SLOT(responseReceived(QDBusMessage)));
    m_subscribedPath.clear();
}

void PortalColourPicker::stopWatchingPortal()
{
    if (!m_portalWatcher)
        return;
    // It may be the one reporting right now.
    m_portalWatcher->disconnect(this);
    // deleteLater defers the deletion until control is back in the event loop, after any emission
    // under way has finished.
    m_portalWatcher->deleteLater();
    m_portalWatcher = nullptr;
}

void PortalColourPicker::finish(Outcome outcome, Colour colour, const QString& reason)
{
    // Only the first ending of a pick emits; any later one finds Idle and returns.
    if (m_state == State::Idle)
        return;
    unsubscribe();
    stopWatchingPortal();
    // The state is Idle before the signal, so a handler of finished() may start a new pick at
    // once.
    m_state = State::Idle;
    emit finished(outcome, colour, reason);
}

} // namespace rainquill
