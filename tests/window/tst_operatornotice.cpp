#include "ModalCatcher.h"
#include "Resource.h"
#include "WindowRig.h"

#include <QKeySequence>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Keys a subject may press at any time; none of them may take the operator's notice away.
const Qt::Key SubjectKeys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape,
                               Qt::Key_1,      Qt::Key_0,     Qt::Key_Tab};

} // namespace

class TestOperatorNotice : public FormTest
{
    Q_OBJECT

private slots:
    void record_failureDuringTest_noticeAtTheEndOnlyTheMouseRemoves();
    void record_failureAtStart_noticeUntilF1Succeeds();
};

void TestOperatorNotice::record_failureDuringTest_noticeAtTheEndOnlyTheMouseRemoves()
{
    Recorder->Fail = true;
    CHECKED(ReachInstruction());
    ModalCatcher boxes;
    auto *notice = Rig->Find("gbNotice");
    Rig->Key(Qt::Key_F1);
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        Rig->Key(Qt::Key_0);
        Rig->Key(Qt::Key_Return);
        QCoreApplication::processEvents();
        // The subject is not interrupted: nothing shows while the test runs.
        QVERIFY(Rig->Stage() == stFinished || !notice->isVisible());
    }
    CHECKED(CheckFinished());
    QTRY_VERIFY(notice->isVisible());
    QCOMPARE(Rig->Find<QPlainTextEdit>("mNotice")->toPlainText(),
             QStringLiteral("Во время обследования результаты не удалось записать"));

    for (const Qt::Key key : SubjectKeys) {
        Rig->Key(key);
        QCoreApplication::processEvents();
        QVERIFY2(notice->isVisible(), qPrintable(QKeySequence(key).toString()));
    }
    QVERIFY(boxes.Texts.isEmpty());
    QVERIFY(Rig->Form.isVisible());
    WindowRig::Click(Rig->Find("BtnHideNotice"));
    QVERIFY(!notice->isVisible());
    // Read and removed, the notice no longer keeps the operator's Esc from ending the program.
    Rig->Key(Qt::Key_Escape);
    QVERIFY(!Rig->Form.isVisible());
}

void TestOperatorNotice::record_failureAtStart_noticeUntilF1Succeeds()
{
    Recorder->FailBegin = true;
    CHECKED(ReachInstruction());
    ModalCatcher boxes;
    auto *notice = Rig->Find("gbNotice");
    Rig->Key(Qt::Key_F1);
    // Statement 1 is shown at once; the failure to begin the record, told once it is, brings
    // the instruction back.
    QTRY_VERIFY(notice->isVisible());
    QCOMPARE(Rig->Find<QPlainTextEdit>("mNotice")->toPlainText(),
             QStringLiteral("Не удалось создать папку для результатов\n\nОтветов после нажатия F1 "
                            "ещё не было, ничего не потеряно."));
    QCOMPARE(Rig->Stage(), stInstruction);
    QCOMPARE(Rig->Find<QPlainTextEdit>("mQuestion")->toPlainText(),
             QString::fromStdString(Resource::SampleStatement()));
    // The F1 button stays in reach beside it.
    QVERIFY(Rig->Find("bbTest")->isVisible());
    QVERIFY(!notice->geometry().intersects(Rig->Find("bbTest")->geometry()));
    for (const Qt::Key key : SubjectKeys) {
        Rig->Key(key);
        QVERIFY2(notice->isVisible(), qPrintable(QKeySequence(key).toString()));
    }

    // Once the operator has put the notice away, the answer buttons are for practice again: a
    // click presses one and chooses nothing.
    WindowRig::Click(Rig->Find("BtnHideNotice"));
    QVERIFY(!notice->isVisible());
    auto *yes = Rig->Find<QToolButton>("AnswerButtons1");
    WindowRig::Click(yes);
    QVERIFY(yes->isChecked());
    QCOMPARE(CaptionColour(yes), Black);
    QCOMPARE(Rig->StatusText(1), QStringLiteral("Ответ"));
    QVERIFY(!Rig->Find("sbEnterTask")->isEnabled());
    QCOMPARE(Rig->Stage(), stInstruction);

    Recorder->FailBegin = false;
    Rig->Key(Qt::Key_F1);
    QCOMPARE(Rig->Stage(), stTesting);
    QVERIFY(!notice->isVisible());
    QTRY_COMPARE(Recorder->PaintedAtAdvance.size(), 1);
    QCOMPARE(Rig->Stage(), stTesting);
    QVERIFY(boxes.Texts.isEmpty());
}

QTEST_MAIN(TestOperatorNotice)
#include "tst_operatornotice.moc"
