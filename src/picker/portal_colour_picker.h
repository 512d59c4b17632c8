#pragma once

#include "swatch/colour.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QDBusMessage;
class QDBusServiceWatcher;
class QTimer;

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
        Picked,     // the user chose a colour
        Cancelled,  // the user cancelled the desktop's picker, or it did not answer in time
        Unavailable // no portal, one too old for PickColor, an error, or the portal gave up
    };
    Q_ENUM(Outcome)

    // Works on the session bus, or on `bus` when given (tests).
    explicit PortalColourPicker(QObject* parent = nullptr);
    PortalColourPicker(const QDBusConnection& bus, QObject* parent);
    // Closes a request still open.
    ~PortalColourPicker() override;

    // Asks for one colour on behalf of the window named `parentWindow` (the portal's window
    // identifier, e.g. "x11:1e00007", or empty). finished() follows exactly once, never from
    // inside this call, unless close() comes first. Ignored while a pick is under way.
    void pick(const QString& parentWindow);
    // Withdraws the request (org.freedesktop.portal.Request.Close): the desktop takes its picker
    // away and no finished() follows. Harmless when nothing is under way.
    void close();
    bool isPicking() const { return m_state != State::Idle; }

    // The object path of the running request (known from the start of the call on).
    QString requestPath() const { return m_requestPath; }

    // How long a pick may take before the request is withdrawn and the pick ends as cancelled:
    // a portal that never answers must not keep the program waiting for ever. Two minutes
    // unless changed (tests); applies to picks started afterwards.
    static void setAnswerLimit(std::chrono::milliseconds limit);

signals:
    // `colour` is meaningful for Outcome::Picked only.
    void finished(rainquill::PortalColourPicker::Outcome outcome, rainquill::Colour colour);

private slots:
    void responseReceived(const QDBusMessage& message);

private:
    enum class State { Idle, AskingVersion, Calling, Waiting };

    void versionAnswered(const QDBusMessage& reply);
    void pickColorAnswered(const QDBusMessage& reply);
    bool subscribe(const QString& path);
    void unsubscribe();
    void stopWatchingPortal();
    void finish(Outcome outcome, Colour colour = 0);
    void giveUp();

    QDBusConnection m_bus;
    QTimer* m_answerLimit;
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
