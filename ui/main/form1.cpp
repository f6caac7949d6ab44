#include "form1.h"

#include "contactfileprefetch.h"
#include "droppedcontacts.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "keys.h"
#include "labelbutton.h"
#include "pictures.h"
#include "recordlist.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace
{

const QString Arial = QStringLiteral("Arial");
const QString SansSerif = QStringLiteral("MS Sans Serif");

// The keys that open the file menu from the keyboard, as elsewhere on the desktop: the Menu key,
// and Shift+F10. No listed key is among them: F10 alone does nothing.
bool opensFileMenu(int KeyCode, int Shift)
{
    return KeyCode == Vk::Apps || (KeyCode == Vk::F10 && Shift == ShiftMask::Shift);
}

// A display field grows with its text up to its most, and no further.
void keepWithin(Label &field, FieldSize most)
{
    if (field.widthTwips() > most.width)
        field.setWidthTwips(most.width);
    if (field.heightTwips() > most.height)
        field.setHeightTwips(most.height);
}

// The counter as a screen reader says it: "3 / 12" is "Record 3 of 12".
QString spokenCounter(const QString &caption)
{
    const QStringList numbers = caption.split(QStringLiteral(" / "));
    if (numbers.size() != 2)
        return caption;
    return QStringLiteral("Record %1 of %2").arg(numbers[0], numbers[1]);
}

// What the window does with the files dropped on it together.
enum class Dropped { ContactFile, ExchangeFiles, Other };

Dropped classifyDrop(const QStringList &files)
{
    auto suffix = [](const QString &path) { return QFileInfo(path).suffix().toLower(); };
    auto isExchange = [&suffix](const QString &path) {
        const QString s = suffix(path);
        return s == QLatin1String("csv") || s == QLatin1String("vcf") ||
               s == QLatin1String("vcard");
    };
    // Only ordinary files: not a folder, and not an item that is no local file at all.
    const bool allFiles = std::all_of(files.begin(), files.end(), [](const QString &p) {
        return !p.isEmpty() && QFileInfo(p).isFile();
    });
    if (files.isEmpty() || !allFiles)
        return Dropped::Other;
    if (files.size() == 1 && suffix(files.front()) == QLatin1String("vmr"))
        return Dropped::ContactFile;
    if (std::all_of(files.begin(), files.end(), isExchange))
        return Dropped::ExchangeFiles;
    return Dropped::Other;
}

} // namespace

Form1::Form1(Module1 &state, std::function<void()> endProgram)
    : Form(true), m_(state), documents_(
                                 state, *this, endProgram ? std::move(endProgram) : [this] {
                                     ending_ = true;
                                     QApplication::closeAllWindows();
                                     QCoreApplication::exit(0);
                                 })
{
    setWindowTitle(QStringLiteral("Velmarin"));
    setWindowIcon(programIcon());
    setClientSize(4575, 1410);
    setPicture(backgroundPicture());

    auto make = [this](const QString &caption, float left, float top, float width, float height,
                       bool autoSize, const QString &font, qreal size, bool bold) {
        auto *label = new Label(this, caption, left, top, width, height, autoSize);
        label->setFontSpec(font, size, bold);
        return label;
    };
    // In the order of the window's definition, which is also their stacking order.
    Label8 = make(QStringLiteral("Find"), 1440, 1095, 420, 240, true, Arial, 9.75, true);
    Label7 = make(QStringLiteral("Delete"), 660, 1095, 615, 240, true, Arial, 9.75, true);
    Label4 = make(QStringLiteral(" >"), 3660, 1080, 195, 285, true, Arial, 12, true);
    Label2 = make(QStringLiteral("< "), 3420, 1080, 195, 285, true, Arial, 12, true);
    Label1 = make(QStringLiteral("Add"), 120, 1095, 375, 240, true, Arial, 9.75, true);
    cCount = make(QStringLiteral("1 / 1"), 4140, 840, 345, 225, true, Arial, 9, true);
    Label6 = make(QStringLiteral("X"), 4320, 1110, 150, 240, false, SansSerif, 9.75, true);
    Label5 = make(QStringLiteral("--"), 4080, 1080, 150, 240, false, SansSerif, 13.5, false);
    addLine(60, 1080, 4500, 1080);
    Label3 = make(QStringLiteral("tel. :"), 120, 780, 330, 225, true, Arial, 9, false);
    telField = make(QStringLiteral("(000) 000-0000"), 540, 780, 645, 240, true, Arial, 9.75, true);
    fField[1] = make(QStringLiteral("Street, town"), 120, 300, 4350, 225, true, Arial, 9, false);
    fField[0] = make(QStringLiteral("Name"), 120, 60, 4365, 240, true, Arial, 9.75, true);

    for (Label *button : {Label1, Label2, Label4, Label5, Label6, Label7, Label8})
        makeLabelButton(m_, *button);
    // What each part of the window is to a screen reader: the buttons by what they do, the
    // display fields by what they hold.
    const std::pair<Label *, const char *> spokenNames[] = {
        {Label1, "Add"},        {Label2, "Previous record"}, {Label4, "Next record"},
        {Label5, "Minimise"},   {Label6, "Close"},           {Label7, "Delete"},
        {Label8, "Find"},       {fField[0], "Name"},         {fField[1], "Address"},
        {telField, "Telephone"}};
    for (const auto &[label, name] : spokenNames)
        label->setAccessibleName(QString::fromLatin1(name));
    cCount->Spoken = spokenCounter;
    Label1->Click = [this] { Label1_Click(); };
    Label2->Click = [this] { Label2_Click(); };
    Label4->Click = [this] { Label4_Click(); };
    Label5->Click = [this] { Label5_Click(); };
    Label6->Click = [this] { Label6_Click(); };
    Label7->Click = [this] { Label7_Click(); };
    Label8->Click = [this] { Label8_Click(); };
    for (int i = 0; i < 2; ++i) {
        fField[static_cast<std::size_t>(i)]->Change = [this, i] { fField_Change(i); };
        fField[static_cast<std::size_t>(i)]->DblClick = [this, i] { fField_DblClick(i); };
    }
    telField->Change = [this] { telField_Change(); };
    telField->DblClick = [this] { telField_DblClick(); };
    cCount->Change = [this] { cCount_Change(); };
    setAcceptDrops(true);
}

Form1::~Form1() = default;

void Form1::Form_Load(const QStringList &arguments, ContactFilePrefetch *prefetched)
{
    StartUp(arguments, prefetched);
}

QString Form1::CommandLinePath(const QStringList &arguments)
{
    // The system hands the arguments over already split, so the first one is the first word
    // whole, blanks and all: a path with blanks in it opens.
    return arguments.size() > 1 ? arguments.at(1) : QString();
}

QString Form1::StartUpPath(const QStringList &arguments)
{
    QString path = CommandLinePath(arguments);
    // Only blanks are trimmed: any other character may be part of a name.
    while (path.startsWith(QLatin1Char(' ')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char(' ')))
        path.chop(1);
    return path.size() <= 4 ? QString() : path;
}

void Form1::StartUp(const QStringList &arguments, ContactFilePrefetch *prefetched)
{
    m_.Contacts = ContactList(1);
    m_.History.clear();
    SetContact(m_.Contacts, DefaultName, DefaultAddress, DefaultPhone, 0);
    ShowDefaults();
    m_.FileName = Module1::NoName;
    m_.Modified = false;
    m_.HelpFile = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                           QStringLiteral("/velmarin.hlp"));

    const QString path = StartUpPath(arguments);
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        MsgBox(QStringLiteral("File not found"), MsgStyle::Exclamation, QStringLiteral("Open"));
        return;
    }
    if (documents_.OpenFile(path, prefetched ? prefetched->take(path) : std::nullopt))
        return;
    // A file that cannot be read leaves the document unnamed, its default record shown whole.
    m_.FileName = Module1::NoName;
    m_.Modified = false;
    ShowRecord(0);
}

void Form1::ShowRecord(int16_t index)
{
    // Shown first, then made current: the order the Find dialog has always kept. ShowContact
    // takes the index itself, so for every other caller the order changes nothing.
    ShowContact(index);
    m_.CurIndex = index;
    UpdateCounter();
}

void Form1::ShowDefaults()
{
    fField[0]->setCaption(DefaultName);
    fField[1]->setCaption(DefaultAddress);
    telField->setCaption(DefaultPhone);
}

void Form1::ShowContact(int16_t index)
{
    const Contact &c = m_.Contacts.at(static_cast<std::size_t>(index));
    fField[0]->setCaption(fieldText(c.Name));
    fField[1]->setCaption(fieldText(c.Address));
    telField->setCaption(fieldText(c.Phone));
}

void Form1::StoreCurrent()
{
    SetContact(m_.Contacts, fField[0]->Caption(), fField[1]->Caption(), telField->Caption(),
               m_.CurIndex);
}

void Form1::UpdateCounter()
{
    cCount->setCaption(QString::number(m_.CurIndex + 1) + QStringLiteral(" / ") +
                       QString::number(m_.Contacts.size()));
}

void Form1::fField_Change(int Index)
{
    keepWithin(*fField[static_cast<std::size_t>(Index)],
               Index == 0 ? NameFieldSize : AddressFieldSize);
}

void Form1::telField_Change()
{
    keepWithin(*telField, PhoneFieldSize);
}

void Form1::cCount_Change()
{
    cCount->setLeftTwips(4500 - cCount->widthTwips());
}

void Form1::Label2_Click()
{
    if (m_.CurIndex > 0)
        ShowRecord(static_cast<int16_t>(m_.CurIndex - 1));
}

void Form1::Label4_Click()
{
    if (m_.CurIndex < m_.lastIndex())
        ShowRecord(static_cast<int16_t>(m_.CurIndex + 1));
}

void Form1::Label1_Click()
{
    // Indices are 16-bit: a full list cannot take another record, nor count it.
    if (m_.Contacts.size() >= static_cast<std::size_t>(MaxRecords)) {
        MsgBox(QStringLiteral("Contact list is full"), MsgStyle::Exclamation,
               QStringLiteral("Add"));
        return;
    }
    const int16_t shownBefore = m_.CurIndex;
    m_.Modified = true;
    StoreCurrent();
    m_.CurIndex = InsertPosition(m_.Contacts, DefaultName);
    m_.Contacts.emplace_back();
    if (m_.CurIndex < m_.lastIndex())
        OpenGap(m_.Contacts, m_.CurIndex);
    ResetContact(m_.Contacts, m_.CurIndex);
    m_.History.added(m_.CurIndex, shownBefore);
    ShowRecord(m_.CurIndex);
}

void Form1::Label7_Click()
{
    if (m_.lastIndex() < 1)
        return;
    const int16_t at = m_.CurIndex;
    const Contact removed = m_.Contacts[static_cast<std::size_t>(at)];
    if (m_.CurIndex < m_.lastIndex())
        CloseGap(m_.Contacts, m_.CurIndex);
    else
        m_.CurIndex = static_cast<int16_t>(m_.CurIndex - 1);
    m_.Contacts.pop_back();
    m_.History.deleted(at, removed, m_.CurIndex);
    // Delete tells the new count before it shows the record now current.
    UpdateCounter();
    m_.Modified = true;
    ShowContact(m_.CurIndex);
}

void Form1::UndoCommand()
{
    showReplayed(m_.History.undo(m_.Contacts));
}

void Form1::RedoCommand()
{
    showReplayed(m_.History.redo(m_.Contacts));
}

void Form1::showReplayed(int16_t index)
{
    // Nothing to take back or give again: nothing happens.
    if (index < 0)
        return;
    m_.Modified = true;
    ShowRecord(index);
}

void Form1::Label5_Click()
{
    setWindowStateCode(1);
}

void Form1::Label6_Click()
{
    documents_.ExitCommand();
}

void Form1::Label8_Click()
{
    findDialog().showDialog();
}

void Form1::fField_DblClick(int Index)
{
    editor().fField_DblClick(Index);
}

void Form1::telField_DblClick()
{
    editor().telField_DblClick();
}

void Form1::Form_KeyDown(int KeyCode, int Shift)
{
    if (opensFileMenu(KeyCode, Shift)) {
        popUpFileMenu(0, 0);
        return;
    }
    const int16_t last = m_.lastIndex();
    const int16_t cur = m_.CurIndex;
    switch (KeyCode) {
    case Vk::Up:
    case Vk::Right:
        Label4_Click();
        break;
    case Vk::Down:
    case Vk::Left:
        Label2_Click();
        break;
    case Vk::PageUp:
        if (last - cur > 9)
            ShowRecord(static_cast<int16_t>(cur + 10));
        break;
    case Vk::PageDown:
        if (cur > 9)
            ShowRecord(static_cast<int16_t>(cur - 10));
        break;
    case Vk::Home:
        ShowRecord(0);
        break;
    case Vk::End:
        ShowRecord(last);
        break;
    case Vk::Delete:
        Label7_Click();
        break;
    case Vk::Insert:
        Label1_Click();
        break;
    case Vk::F3:
        Label8_Click();
        break;
    case Vk::N:
    case Vk::F5:
        fField_DblClick(0);
        break;
    case Vk::A:
    case Vk::F6:
        fField_DblClick(1);
        break;
    case Vk::T:
    case Vk::F7:
        telField_DblClick();
        break;
    case Vk::F2:
        documents_.SaveCommand();
        break;
    // Z and Y have no command of their own: with Ctrl they are Undo and Redo. Not with Alt as
    // well, which together with Ctrl types characters on some keyboards.
    case Vk::Z:
    case Vk::Y:
        if ((Shift & (ShiftMask::Ctrl | ShiftMask::Alt)) != ShiftMask::Ctrl)
            break;
        if (KeyCode == Vk::Z && !(Shift & ShiftMask::Shift))
            UndoCommand();
        else
            RedoCommand();
        break;
    default:
        break;
    }
}

void Form1::Form_MouseDown(int Button, int, float X, float Y)
{
    if (Button == ButtonCode::Right) {
        popUpFileMenu(X, Y);
        return;
    }
    dragFrom(QCursor::pos());
}

void Form1::popUpFileMenu(float X, float Y)
{
    Form3 &menu = fileMenu();
    menu.setTopTwips(topTwips() + Y);
    menu.setLeftTwips(leftTwips() + X);
    menu.Show();
}

void Form1::Form_GotFocus()
{
    if (form4_)
        form4_->Hide();
}

void Form1::Form_FilesDropped(const QStringList &Files)
{
    // As a click on the window would, the drop closes the field editor without storing its text:
    // its record may be about to go.
    if (form2_)
        form2_->Hide();
    switch (classifyDrop(Files)) {
    case Dropped::ContactFile:
        documents_.OpenDroppedFile(Files.front());
        break;
    case Dropped::ExchangeFiles:
        AddContactsFromFiles(Files);
        break;
    case Dropped::Other:
        refuseDrop();
        break;
    }
}

void Form1::AddContactsFromFiles(const QStringList &Files)
{
    const QString title = QStringLiteral("Add");
    DroppedContacts dropped = readDroppedContacts(Files, m_.Contacts.size());
    if (!dropped.refusal.isEmpty()) {
        MsgBox(dropped.refusal, MsgStyle::Exclamation, title);
        return;
    }
    // The reader refuses a file without contacts, so there is at least one.
    if (dropped.records.empty())
        return;
    // Each contact goes to its place in name order as Add places a record, and the whole drop is
    // one step that Ctrl+Z takes back. The record shown is the first contact of the first file.
    const QString message = dropped.addedMessage();
    const int16_t shownBefore = m_.CurIndex;
    const std::size_t first = m_.Contacts.size();
    m_.Contacts.insert(m_.Contacts.end(), dropped.records.begin(), dropped.records.end());
    dropped.records = {};
    const std::vector<int> placed = placeAddedRecords(m_.Contacts, first);
    std::vector<int16_t> places(placed.begin(), placed.end());
    std::sort(places.begin(), places.end());
    const auto shown = static_cast<int16_t>(placed.front());
    m_.History.addedMany(std::move(places), m_.Contacts, shownBefore, shown);
    m_.Modified = true;
    ShowRecord(shown);
    MsgBox(message, dropped.warningCount == 0 ? MsgStyle::Information : MsgStyle::Exclamation,
           title);
}

void Form1::refuseDrop()
{
    MsgBox(QStringLiteral("Velmarin takes one contact file (.vmr) at a time, or vCard (.vcf) and "
                          "CSV (.csv) files."),
           MsgStyle::Exclamation, QStringLiteral("Drop"));
}

Form2 &Form1::editor()
{
    if (!form2_)
        form2_ = std::make_unique<Form2>(m_, *this, *this, *fField[0], *fField[1], *telField);
    return *form2_;
}

Form3 &Form1::fileMenu()
{
    if (!form3_)
        form3_ = std::make_unique<Form3>(documents_);
    return *form3_;
}

Form4 &Form1::findDialog()
{
    if (!form4_)
        form4_ = std::make_unique<Form4>(m_, *this);
    return *form4_;
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Closed by the window system (a key, the session ending): the same as the close button.
    if (ending_) {
        event->accept();
        return;
    }
    event->ignore();
    Label6_Click();
}
