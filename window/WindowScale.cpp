#include "WindowScale.h"

#include <QByteArray>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <vector>

namespace WindowScale {

namespace {

constexpr qreal Step = 0.25;
constexpr qreal Least = 1.5;
const char *const ScaleVariable = "QT_SCALE_FACTOR";

} // namespace

qreal ForScreen(QSize screen)
{
    const qreal fits = std::min(qreal(screen.width()) / DesignClientSize.width(),
                                qreal(screen.height()) / DesignClientSize.height());
    const qreal scale = std::floor(fits / Step) * Step;
    return scale >= Least ? scale : 1.0;
}

std::unique_ptr<QApplication> MakeApplication(int &argc, char *argv[])
{
    // Qt takes its own options out of argv; a second application needs them too. They must
    // outlive the application that keeps them.
    static std::vector<char *> given;
    given.assign(argv, argv + argc + 1);
    auto app = std::make_unique<QApplication>(argc, argv);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal scale = screen ? ForScreen(screen->size()) : 1.0;
    if (scale == 1.0 || qEnvironmentVariableIsSet(ScaleVariable)) {
        return app;
    }
    app.reset();
    qputenv(ScaleVariable, QByteArray::number(scale));
    std::copy(given.begin(), given.end(), argv);
    argc = static_cast<int>(given.size()) - 1;
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace WindowScale
