#include "picker/x11_pick_backend.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace rainquill {

namespace {

constexpr xcb_button_t kRightButton = 3;
constexpr xcb_keysym_t kEscapeKeysym = 0xff1b;  // XK_Escape
constexpr xcb_keysym_t kReturnKeysym = 0xff0d;  // XK_Return
constexpr xcb_keysym_t kKeypadEnterKeysym = 0xff8d; // XK_KP_Enter
constexpr xcb_keysym_t kLeftKeysym = 0xff51;    // XK_Left, then Up, Right, Down
constexpr xcb_keysym_t kDownKeysym = 0xff54;
// How far an arrow key moves the pointer, in screen pixels; with Shift, ten times as far.
constexpr int kArrowStep = 1;
constexpr int kShiftArrowStep = 10;

xcb_connection_t* xcbConnection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// A core grab, not Qt's own (XInput 2) one: Qt reports that one granted even when the server
// answers that another client holds the pointer. The cursor shown during the grab is the
// window's own.
bool grabPointer(xcb_connection_t* connection, xcb_window_t window)
{
    constexpr uint16_t kEvents =
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    const ReplyPtr<xcb_grab_pointer_reply_t> reply(
        xcb_grab_pointer_reply(connection,
                               xcb_grab_pointer(connection, 0, window, kEvents, XCB_GRAB_MODE_ASYNC,
                                                XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                                                XCB_CURRENT_TIME),
                               nullptr),
        &std::free);
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

bool grabKeyboard(xcb_connection_t* connection, xcb_window_t window)
{
    const ReplyPtr<xcb_grab_keyboard_reply_t> reply(
        xcb_grab_keyboard_reply(connection,
                                xcb_grab_keyboard(connection, 0, window, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr),
        &std::free);
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

ReplyPtr<xcb_query_pointer_reply_t> queryPointer(xcb_connection_t* connection, xcb_window_t window)
{
    return ReplyPtr<xcb_query_pointer_reply_t>(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr),
        &std::free);
}

} // namespace

QPointF fromDevicePixels(const QPoint& device)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        const QRect inDevicePixels(logical.topLeft(), (QSizeF(logical.size()) * ratio).toSize());
        if (inDevicePixels.contains(device))
            return QPointF(logical.topLeft()) + QPointF(device - logical.topLeft()) / ratio;
    }
    return QPointF(device);
}

X11PickBackend::~X11PickBackend()
{
    stop();
}

bool X11PickBackend::start(QWidget* window)
{
    xcb_connection_t* connection = xcbConnection();
    if (!connection || !window->isVisible())
        return false;
    const auto windowId = static_cast<xcb_window_t>(window->winId());
    if (!grabPointer(connection, windowId))
        return false;
    // Without the keyboard (another program holds it) the pick still works by the pointer; only
    // Escape is not heard.
    m_keyboardGrabbed = grabKeyboard(connection, windowId);
    m_grabbing = true;
    m_windowId = windowId;
    m_endSeen = false;
    qApp->installNativeEventFilter(this);

    // A quick click may have ended before the grab was in place; then its release went to the
    // main window, and the pick ends where the pointer is.
    const auto pointer = queryPointer(connection, windowId);
    if (buttonHeld() && pointer && !(pointer->mask & XCB_BUTTON_MASK_3))
        reportRelease(fromDevicePixels(QPoint(pointer->root_x, pointer->root_y)));
    return true;
}

void X11PickBackend::stop()
{
    if (!m_grabbing)
        return;
    m_grabbing = false;
    qApp->removeNativeEventFilter(this);
    if (xcb_connection_t* connection = xcbConnection()) {
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        if (m_keyboardGrabbed)
            xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
    m_keyboardGrabbed = false;
}

std::optional<Colour> X11PickBackend::pixelAt(const QPointF& globalPos) const
{
    return readScreenPixel(globalPos);
}

QPointF X11PickBackend::pointerPos() const
{
    if (xcb_connection_t* connection = xcbConnection()) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        if (const auto pointer = queryPointer(connection, root))
            return fromDevicePixels(QPoint(pointer->root_x, pointer->root_y));
    }
    return PickBackend::pointerPos();
}

bool X11PickBackend::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_grabbing || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
    case XCB_MOTION_NOTIFY: {
        const auto* motion = reinterpret_cast<const xcb_motion_notify_event_t*>(event);
        if (motion->event != m_windowId)
            return false;
        if (!m_endSeen)
            emit pointerMoved(fromDevicePixels(QPoint(motion->root_x, motion->root_y)));
        return true;
    }
    case XCB_BUTTON_PRESS:
        return reinterpret_cast<const xcb_button_press_event_t*>(event)->event == m_windowId;
    case XCB_BUTTON_RELEASE: {
        const auto* release = reinterpret_cast<const xcb_button_release_event_t*>(event);
        if (release->event == m_windowId && release->detail == kRightButton)
            reportRelease(fromDevicePixels(QPoint(release->root_x, release->root_y)));
        // Qt still sees the release, so it knows the button it saw pressed is up again.
        return false;
    }
    case XCB_KEY_PRESS: {
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (key->event != m_windowId)
            return false;
        keyPressed(key->detail, key->state & XCB_MOD_MASK_SHIFT);
        return true;
    }
    case XCB_KEY_RELEASE:
        return reinterpret_cast<const xcb_key_release_event_t*>(event)->event == m_windowId;
    default:
        return false;
    }
}

void X11PickBackend::keyPressed(quint8 keycode, bool shift)
{
    xcb_connection_t* connection = xcbConnection();
    if (!connection || m_endSeen)
        return;
    const ReplyPtr<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, keycode, 1),
                                       nullptr),
        &std::free);
    if (!mapping)
        return;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int count = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    const auto is = [&](xcb_keysym_t wanted) {
        return std::find(keysyms, keysyms + count, wanted) != keysyms + count;
    };
    if (is(kEscapeKeysym)) {
        reportCancel();
    } else if (is(kReturnKeysym) || is(kKeypadEnterKeysym)) {
        // Takes the colour where the pointer is now, as a release there would.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        if (const auto pointer = queryPointer(connection, root))
            reportRelease(fromDevicePixels(QPoint(pointer->root_x, pointer->root_y)));
    } else {
        for (xcb_keysym_t arrow = kLeftKeysym; arrow <= kDownKeysym; ++arrow) {
            if (!is(arrow))
                continue;
            const int step = shift ? kShiftArrowStep : kArrowStep;
            // Left, Up, Right, Down: the server moves the pointer and reports the motion.
            const int index = int(arrow - kLeftKeysym);
            const int dx = index == 0 ? -step : index == 2 ? step : 0;
            const int dy = index == 1 ? -step : index == 3 ? step : 0;
            xcb_warp_pointer(connection, XCB_NONE, XCB_NONE, 0, 0, 0, 0, int16_t(dx), int16_t(dy));
            xcb_flush(connection);
            break;
        }
    }
}

void X11PickBackend::reportCancel()
{
    if (m_endSeen)
        return;
    m_endSeen = true;
    QMetaObject::invokeMethod(
        this, [this] { emit cancelRequested(); }, Qt::QueuedConnection);
}

void X11PickBackend::reportRelease(const QPointF& globalPos)
{
    if (m_endSeen)
        return;
    m_endSeen = true;
    // Ending the pick applies the colour, which may handle events; not from inside Qt's reading
    // of the X event queue.
    QMetaObject::invokeMethod(
        this, [this, globalPos] { emit rightReleased(globalPos); }, Qt::QueuedConnection);
}

} // namespace rainquill
