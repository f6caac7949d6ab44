// Pasting into the program's text boxes, single- and multi-line, by the keys and by the context
// menu: text on the clipboard goes in place of the selection; an empty clipboard, one without
// text, or none at all pastes nothing (Qt's own multi-line box ends the program on an empty one).
#include "textbox.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <memory>

namespace
{

enum class Board { Empty, Nothing, ImageOnly, Text };

// Puts what the row names on the clipboard.
void fill(Board board)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    switch (board) {
    case Board::Empty:
        clipboard->setMimeData(new QMimeData);
        break;
    case Board::Nothing:
        clipboard->clear();
        break;
    case Board::ImageOnly: {
        auto *data = new QMimeData;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        data->setImageData(image);
        clipboard->setMimeData(data);
        break;
    }
    case Board::Text:
        clipboard->setText(QStringLiteral("Pasted"));
        break;
    }
}

// The Paste item of the context menu now open, if any.
QAction *pasteItem()
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return nullptr;
    for (QAction *action : menu->actions())
        if (action->text().startsWith(QStringLiteral("&Paste")))
            return action;
    return nullptr;
}

} // namespace

class tst_Paste : public QObject
{
    Q_OBJECT

private slots:
    void paste_takesTextOnly_data();
    void paste_takesTextOnly();
};

void tst_Paste::paste_takesTextOnly_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<QString>("way");
    QTest::addColumn<Board>("board");

    for (const bool multiLine : {false, true}) {
        const char *box = multiLine ? "multi-line" : "single-line";
        for (const char *way : {"Shift+Insert", "Ctrl+V", "menu"}) {
            const std::pair<const char *, Board> boards[] = {{"empty", Board::Empty},
                                                             {"cleared", Board::Nothing},
                                                             {"image only", Board::ImageOnly},
                                                             {"text", Board::Text}};
            for (const auto &[name, board] : boards)
                QTest::addRow("%s, %s, %s", box, way, name)
                    << multiLine << QString::fromLatin1(way) << board;
        }
    }
}

void tst_Paste::paste_takesTextOnly()
{
    QFETCH(bool, multiLine);
    QFETCH(QString, way);
    QFETCH(Board, board);
    QWidget window;
    window.resize(400, 100);
    auto *box = new TextBox(&window, multiLine, true, 0, 0, 4500, 900);
    box->setText(QStringLiteral("Old text"));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->SetFocus();
    box->SelectAll();

    if (way == QLatin1String("menu")) {
        // The menu is opened while text is on the clipboard (its Paste item enabled) and the
        // clipboard changes before the item is chosen, as when its owner exits meanwhile.
        fill(Board::Text);
        QWidget *target =
            multiLine
                ? box->editor()->findChild<QWidget *>(QStringLiteral("qt_scrollarea_viewport"))
                : box->editor();
        QVERIFY(target);
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                                  target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &request);
        QAction *item = pasteItem();
        QVERIFY2(item, "the context menu has no Paste item");
        QVERIFY(item->isEnabled());
        fill(board);
        item->trigger();
        QApplication::activePopupWidget()->close();
    } else {
        fill(board);
        if (way == QLatin1String("Shift+Insert"))
            QTest::keyClick(box->editor(), Qt::Key_Insert, Qt::ShiftModifier);
        else
            QTest::keyClick(box->editor(), Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(box->Text(),
             board == Board::Text ? QStringLiteral("Pasted") : QStringLiteral("Old text"));
}

QTEST_MAIN(tst_Paste)
#include "tst_paste.moc"
