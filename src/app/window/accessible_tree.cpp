#include "app/window/accessible_tree.h"

#include <QAccessible>
#include <QAccessibleObject>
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

} // namespace

void KeepOffscreenWindowsFromScreenReaders()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(applicationInterface);
}

} // namespace rainquill
