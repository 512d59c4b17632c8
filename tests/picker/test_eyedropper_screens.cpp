// Picks on a desktop of two monitors side by side, both scaled by two: the pixel read must be the
// device pixel under the pointer, on whichever monitor it is.

#include "pick_driver.h"
#include "picker/eyedropper_window.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <cstdlib>

using namespace rainquill;
using namespace rainquill::testing;

namespace {

constexpr int kScale = 2;
constexpr Colour kRootColour = rgb(0x33, 0x66, 0x99);
// Each 2 × 2 block of device pixels of the pattern holds these four colours, by row and column.
constexpr Colour kPattern[2][2] = {{rgb(0x10, 0x20, 0x30), rgb(0x40, 0x50, 0x60)},
                                   {rgb(0x70, 0x80, 0x90), rgb(0xA0, 0xB0, 0xC0)}};
// Logical geometries: the stand-in main window on the left monitor, the pattern on the right.
const QRect kHostGeometry(20, 20, 200, 80);
const QRect kPatternGeometry(700, 100, 100, 100);

QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// Device pixels on the X root of a logical point. Qt keeps each monitor's top-left where it is
// and scales from there.
QPoint toDevice(QPoint logical)
{
    const QPoint origin = QGuiApplication::screenAt(logical)->geometry().topLeft();
    return origin + (logical - origin) * kScale;
}

// Paints every device pixel, so a read that takes the wrong one of the four under a logical
// pixel shows.
class PatternWindow : public QWidget
{
public:
    PatternWindow() : QWidget(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint)
    {
        setGeometry(kPatternGeometry);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QImage image(size() * kScale, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const Colour c = kPattern[y % 2][x % 2];
                image.setPixel(x, y, qRgb(redOf(c), greenOf(c), blueOf(c)));
            }
        image.setDevicePixelRatio(kScale);
        QPainter(this).drawImage(0, 0, image);
    }
};

} // namespace

class TestEyedropperScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pickReadsDevicePixel_data();
    void pickReadsDevicePixel();
};

void TestEyedropperScreens::initTestCase()
{
    QScreen* left = screenNamed(QStringLiteral("left"));
    QScreen* right = screenNamed(QStringLiteral("right"));
    QVERIFY2(left && right, "the two monitors set up by xrandr are missing");
    QCOMPARE(right->devicePixelRatio(), qreal(kScale));
    QVERIFY(left->geometry().contains(kHostGeometry));
    QVERIFY(right->geometry().contains(kPatternGeometry));
    QVERIFY(run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#336699")}));
}

void TestEyedropperScreens::pickReadsDevicePixel_data()
{
    QTest::addColumn<QPoint>("device");
    QTest::addColumn<QPoint>("logical");
    QTest::addColumn<Colour>("expected");

    const QPoint inPattern = toDevice(kPatternGeometry.topLeft() + QPoint(40, 20));
    const QPoint logicalInPattern = kPatternGeometry.topLeft() + QPoint(40, 20);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            QTest::addRow("right monitor, device pixel %d,%d", column, row)
                << inPattern + QPoint(column, row) << logicalInPattern << kPattern[row][column];
    QTest::newRow("left monitor") << QPoint(101, 901) << QPoint(50, 450) << kRootColour;
}

void TestEyedropperScreens::pickReadsDevicePixel()
{
    QFETCH(QPoint, device);
    QFETCH(QPoint, logical);
    QFETCH(Colour, expected);

    HostWindow host(kHostGeometry);
    PatternWindow pattern;
    host.show();
    pattern.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(QTest::qWaitForWindowExposed(&pattern));

    QVERIFY(pressRightAt(toDevice(host.buttonCentre())));
    QTRY_VERIFY(EyedropperWindow::current() && EyedropperWindow::current()->isVisible());
    const QPointer<EyedropperWindow> window = EyedropperWindow::current();
    QVERIFY(moveTo(device));
    QTRY_COMPARE(window->pos(), logical);
    QVERIFY(releaseRight());
    QTRY_VERIFY(!EyedropperWindow::current());

    QCOMPARE(host.applied, QList<Colour>{expected});
}

int main(int argc, char** argv)
{
    // Split the X screen into two monitors before Qt looks at it.
    if (std::system("xrandr --setmonitor left 640/169x1024/270+0+0 screen >/dev/null && "
                    "xrandr --setmonitor right 640/169x1024/270+640+0 none >/dev/null") != 0)
        return 1;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
    QApplication app(argc, argv);
    TestEyedropperScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_eyedropper_screens.moc"
