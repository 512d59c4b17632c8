#pragma once

#include "swatch/colour.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

class QDBusMessage;
class QDBusServiceWatcher;

namespace rainquill {

// One colour pick by the desktop portal (org.freedesktop.portal.Screenshot.PickColor), where the
// desktop shows its own picker and answers with the colour the user chose. Everything is
// asynchronous: the user interface never waits for the bus.
//
// The request protocol: the call carries a handle_token, so the request's object path is known
// before the call, and the Response signal is subscribed there first (a portal may answer before
// its reply arrives); a different path in the reply moves the subscription.
class PortalColourPicker : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Picked,      // the user chose a colour
        Cancelled,   // the user cancelled the desktop's picker
        Unavailable, // the desktop picks no colours: no portal, no Screenshot interface, or one
                     // older than PickColor
        Failed       // the desktop picks colours, but this pick went wrong; see the reason
    };
    Q_ENUM(Outcome)

    // Works on the session bus, or on `bus` when given (tests).
    explicit PortalColourPicker(QObject* parent = nullptr);
    PortalColourPicker(const QDBusConnection& bus, QObject* parent);
    // Closes a request still open.
    ~PortalColourPicker() override;

    // Asks for one colour on behalf of the window named `parentWindow` (the portal's window
    // identifier, e.g. "x11:1e00007", or empty). finished() follows exactly once, never from
    // inside this call, unless close() comes first; there is no time limit, since the user may
    // take as long as they like. Ignored while a pick is under way.
    void pick(const QString& parentWindow);
    // Withdraws the request (org.freedesktop.portal.Request.Close): the desktop takes its picker
    // away and no finished() follows. Harmless when nothing is under way.
    void close();
    bool isPicking() const { return m_state != State::Idle; }

    // The object path of the running request (known from the start of the call on).
    QString requestPath() const { return m_requestPath; }

signals:
    // `colour` is meaningful for Outcome::Picked only; `reason`, for Outcome::Failed only, says
    // what went wrong in a few words for the user: in the program's language, or as the bus gave
    // it for an error from the bus.
    void finished(rainquill::PortalColourPicker::Outcome outcome, rainquill::Colour colour,
                  const QString& reason);

private slots:
    void responseReceived(const QDBusMessage& message);

private:
    enum class State { Idle, AskingVersion, Calling, Waiting };

    void versionAnswered(const QDBusMessage& reply);
    void pickColorAnswered(const QDBusMessage& reply);
    bool subscribe(const QString& path);
    void unsubscribe();
    void stopWatchingPortal();
    void finish(Outcome outcome, Colour colour = 0, const QString& reason = QString());
    void fail(const QString& reason) { finish(Outcome::Failed, 0, reason); }

    QDBusConnection m_bus;
    State m_state = State::Idle;
    // Tells the answers of one pick from late answers of an earlier one.
    quint64 m_pickNumber = 0;
    QString m_parentWindow;
    QString m_requestPath;
    QString m_subscribedPath;
    QDBusServiceWatcher* m_portalWatcher = nullptr;
};

// The portal's colour, channels from 0 to 1, as a Colour: each channel times 255, rounded to the
// nearest, clamped to 0..255. Nothing for a channel that is not a number.
std::optional<Colour> ColourFromPortal(double red, double green, double blue);

} // namespace rainquill
