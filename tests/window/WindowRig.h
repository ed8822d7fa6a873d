#pragma once

#include "About.h"
#include "FakeDesktop.h"
#include "FakeScreen.h"
#include "Tirvaneunit.h"

#include <QColor>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <utility>

class QPlainTextEdit;
class QWindow;

// The main window and its About box on a fake desktop with a hand-set clock, and what a user
// does to them: real key and mouse events, sent where the window system would send them.
struct WindowRig
{
    explicit WindowRig(TRecorder *recorder = nullptr, TPrintSize printSize = TPrintSize::Regular,
                       TPresentationClock *presentation = nullptr);

    // Shows the main window and waits until it is the active window and complete.
    [[nodiscard]] bool Show();

    // A key press and release in the window that has the keyboard: the open popup, if any, else
    // the active window.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // One key press per character.
    void Type(const QString &text);
    // A left click in the middle of the control, sent to its window: whatever lies on top there
    // takes it.
    static void Click(QWidget *control);
    // Opens cbSex's list with the mouse and clicks its item.
    [[nodiscard]] bool PickSex(int index);
    // From the start screen: Enter, then the sex picked from the list; the code field has the
    // focus.
    void ChooseSex(int sex);
    // From the start screen to the instruction, as the operator registers a subject of that sex.
    void Register(int sex);

    // The window itself or one of its controls, by name.
    template <class TWidget = QWidget> TWidget *Find(const char *name)
    {
        if (Form.objectName() == QLatin1String(name)) {
            return qobject_cast<TWidget *>(&Form);
        }
        return Form.findChild<TWidget *>(QLatin1String(name));
    }
    // The window's named controls that are on screen, in the order of the window's design.
    QStringList Showing();
    // The name of the control with the keyboard focus; empty while the window itself holds it.
    QString Focus() const;
    QString StatusText(int panel);
    int Stage() { return Form.Examination().Model().Stage; }

    FakeDesktop Desktop;
    FakeClock Clock;
    const std::vector<std::string> &Statements;
    TForm1 Form;
    TAboutBox &AboutBox;
};

// The number of pixels of exactly this colour in what the control shows.
int PixelsOfColour(QWidget *control, const QColor &colour);

// Stops the test at the first failed check inside a helper.
#define CHECKED(call)                                                                              \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed()) {                                                          \
            return;                                                                                \
        }                                                                                          \
    } while (false)

// The window's controls on screen at these stages.
extern const QStringList Registration;
extern const QStringList Testing;
extern const QStringList Finished;

extern const QColor Blue;
extern const QColor Black;

extern const QString HowToAnswer;

QColor CaptionColour(const QWidget *control);

// The memo shows all its text at once, with no scrolling, and wraps it only between words (or
// at the hyphen of a compound word).
void CheckReadsWhole(QPlainTextEdit *memo);

// A recorder that notes whether the statement on screen had been painted when it was called,
// and fails when told to.
class PaintWatchingRecorder : public QObject, public TRecorder
{
public:
    void Begin(const TExamModel & /*model*/) override { Starting = true; }
    // The first Advance after Begin begins the record, and fails to when FailBegin is set.
    void Advance(const TExamModel & /*model*/) override
    {
        if (std::exchange(Starting, false) && FailBegin) {
            StartFailed("Не удалось создать папку для результатов");
            return;
        }
        PaintedAtAdvance << Painted;
        Failed = Failed || Fail;
        Stored(false);
    }
    void Finish(const TExamModel & /*model*/) override { Stored(true); }
    std::string Close() override { return CloseMessage; }
    std::string Report() const override
    {
        return Failed ? "Во время обследования результаты не удалось записать" : "";
    }

    // Watches a control's painting from now on.
    void Watch(QWidget *control) { control->installEventFilter(this); }
    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        Painted = Painted || event->type() == QEvent::Paint;
        return false;
    }

    bool Painted = false;
    bool Fail = false;
    bool FailBegin = false;
    bool Starting = false;
    bool Failed = false;
    std::string CloseMessage;
    QList<bool> PaintedAtAdvance;
};

// A test of the main window: a fresh rig for each test function, recording to a
// PaintWatchingRecorder, and the steps and checks the window's tests share.
class FormTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

protected:
    // Enter on the empty screen, then "Женский" from the list: the code field has the focus.
    void ReachRegistration();
    void ReachInstruction();
    void CheckWaiting(int n);
    void CheckFinished();
    // The desktop's keyboard lock, taken and given back, in order.
    QStringList KeyboardLock() const;

    std::unique_ptr<PaintWatchingRecorder> Recorder;
    std::unique_ptr<WindowRig> Rig;
};
