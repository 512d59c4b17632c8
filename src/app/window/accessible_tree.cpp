#include "app/window/accessible_tree.h"

#include "app/window/main_window.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QFrame>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

namespace rainquill {

namespace {

// The application as screen readers see it: Qt's own account of it, less the top-level windows
// that have never been made on screen.
class ApplicationAccessible : public QAccessibleObject
{
public:
    explicit ApplicationAccessible(QObject* application) : QAccessibleObject(application) {}

    QAccessibleInterface* parent() const override { return nullptr; }
    int childCount() const override { return int(windowRoots().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAccessibleInterface*> roots = windowRoots();
        return index >= 0 && index < roots.size() ? roots.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return int(windowRoots().indexOf(const_cast<QAccessibleInterface*>(child)));
    }
    QAccessibleInterface* focusChild() const override
    {
        QWindow* focused = QGuiApplication::focusWindow();
        return focused ? focused->accessibleRoot() : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QCoreApplication::applicationName();
        if (t == QAccessible::Description)
            return QCoreApplication::applicationFilePath();
        return QString();
    }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return {}; }

private:
    static QList<QAccessibleInterface*> windowRoots()
    {
        QList<QAccessibleInterface*> roots;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            // A window without a platform window has never been on screen; popups and the desktop
            // are no windows of their own to a screen reader either.
            if (!window->handle() || window->type() == Qt::Popup ||
                window->type() == Qt::Desktop)
                continue;
            QAccessibleInterface* root = window->accessibleRoot();
            if (root && root->object() && !roots.contains(root))
                roots << root;
        }
        return roots;
    }
};

QAccessibleInterface* applicationInterface(const QString& className, QObject* object)
{
    // Asked once per class of the object, most derived first: answer for the first.
    if (object && object == QCoreApplication::instance() &&
        className == QLatin1String(object->metaObject()->className()))
        return new ApplicationAccessible(object);
    return nullptr;
}

QAccessibleInterface* windowPartInterface(const QString& className, QObject* object)
{
    if (!object || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    // The main window is the one frame a screen reader knows the program by; as a plain widget it
    // would be a filler.
    if (auto* window = qobject_cast<MainWindow*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    // A plain framed panel would be a frame, which screen readers take for a window of its own
    // (and then lacking the active state): it is a grouping of the controls in it.
    if (className == QLatin1String("QFrame"))
        return new QAccessibleWidget(static_cast<QFrame*>(object), QAccessible::Grouping);
    return nullptr;
}

} // namespace

void KeepOffscreenWindowsFromScreenReaders()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(applicationInterface);
}

void DescribeWindowPartsToScreenReaders()
{
    // The factory asked first is the one installed last: this one goes after Qt Widgets' own,
    // which the application object installs.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(windowPartInterface);
}

} // namespace rainquill
