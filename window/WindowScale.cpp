#include "WindowScale.h"

#include <QByteArray>
#include <QGuiApplication>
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

void ChooseBeforeStart(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(ScaleVariable)) {
        return;
    }
    qreal scale = 1.0;
    {
        // It takes the platform's own arguments out of argv; the real application needs them too.
        int probeArgc = argc;
        std::vector<char *> probeArgv(argv, argv + argc + 1);
        const QGuiApplication probe(probeArgc, probeArgv.data());
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            scale = ForScreen(screen->size());
        }
    }
    if (scale != 1.0) {
        qputenv(ScaleVariable, QByteArray::number(scale));
    }
}

} // namespace WindowScale
