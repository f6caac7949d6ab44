/*
 * Turns a CSV header, or a --columns spec, into a CsvLayout: the column indices that give the
 * display name, the parts of the name, the organisation, the telephones and the addresses. Every
 * index recorded goes through want(), which keeps `wanted_`, the columns a row must be read for,
 * in step with the rest. fromHeader compares each lower-cased label with the labels of common
 * exports, plain() is the three-column fallback and fromSpec follows the user's spec. entry() then
 * builds an Entry from one row's decoded fields, using choose() to pick one telephone and one
 * address. oneColumnEach tells the reader when a row may skip decoding.
 */
#include "csvlayout.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>

namespace
{

// The column names as a header gives them, compared in lower case with single spaces.
QString keyOf(const QString &label)
{
    // simplified() trims and collapses inner whitespace, so "  Home   Phone " gives "home phone".
    return label.simplified().toLower();
}

// Latin-1 names, for the English labels.
bool oneOf(const QString &key, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const char *n) { return key == QLatin1String(n); });
}

// UTF-16 names, for the labels that are not ASCII.
bool oneOf(const QString &key, std::initializer_list<const char16_t *> names)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const char16_t *n) { return key == QStringView(n); });
}

// What a "type" or "label" cell says of a number or an address ("* Mobile", "Home", "Work Fax"):
// a leading '*' marks the preferred one in Google's exports.
Candidate::Kind kindOf(const QString &label, bool &preferred)
{
    // The order of the tests matters: "home fax" is a fax, not a home number, and "work fax" is a
    // fax. "* Mobile" gives the key "* mobile", preferred and Mobile.
    const QString key = keyOf(label);
    preferred = key.startsWith(u'*');
    if (key.contains(QLatin1String("fax")) || key.contains(QLatin1String("pager")))
        return Candidate::Fax;
    if (key.contains(QLatin1String("mobile")) || key.contains(QLatin1String("cell")))
        return Candidate::Mobile;
    if (key.contains(QLatin1String("home")))
        return Candidate::Home;
    return Candidate::Other;
}

// Telephone columns of their own, and what kind of number each holds.
std::optional<Candidate::Kind> phoneColumn(const QString &key, bool &preferred)
{
    // Labels of numbered groups such as "phone 1 - value" get nullopt here; fromHeader matches
    // them on its own.
    preferred = false;
    if (oneOf(key, {"phone", "telephone", "tel", "phone number", "business phone",
                    "business phone 2", "work phone", "company main phone", "other phone",
                    "car phone", "callback", "assistant's phone", "radio phone", "isdn"}) ||
        oneOf(key, {u"телефон", u"номер телефона", u"рабочий телефон"}))
        return Candidate::Other;
    if (key == QLatin1String("primary phone")) {
        preferred = true;
        return Candidate::Other;
    }
    if (oneOf(key, {"mobile", "mobile phone", "mobile number", "cell", "cell phone", "cellular"}) ||
        oneOf(key, {u"мобильный", u"мобильный телефон"}))
        return Candidate::Mobile;
    if (oneOf(key, {"home phone", "home phone 2"}) || key == QStringView(u"домашний телефон"))
        return Candidate::Home;
    if (oneOf(key, {"fax", "fax number", "home fax", "business fax", "other fax", "pager",
                    "pager number", "telex", "tty/tdd phone"}))
        return Candidate::Fax;
    return std::nullopt;
}

// Columns of the exports people have that give none of a contact's three texts: mail, notes,
// dates, web pages, groups. Knowing them tells a header from a first contact.
bool otherColumn(const QString &key)
{
    // Google: "E-mail 1 - Value"; Outlook: "E-mail 2 Address"; Thunderbird: "Secondary Email".
    static const QRegularExpression numbered(
        QStringLiteral("^(e-mail|email|im|website|relation|event|custom field|organization) "
                       "\\d+( - [a-z ]+| [a-z ]+)?$"));
    // Used only to count a label as known. "e-mail 2 address" and "e-mail 1 - value" match the
    // pattern; "e-mail address" is in the list.
    return oneOf(key, {"e-mail",
                       "email",
                       "e-mail address",
                       "email address",
                       "primary email",
                       "secondary email",
                       "e-mail display name",
                       "notes",
                       "note",
                       "birthday",
                       "anniversary",
                       "nickname",
                       "web page",
                       "web page 2",
                       "website",
                       "url",
                       "job title",
                       "department",
                       "labels",
                       "group membership",
                       "categories",
                       "gender",
                       "language",
                       "initials",
                       "photo",
                       "screen name",
                       "birth year",
                       "birth month",
                       "birth day",
                       "custom 1",
                       "custom 2",
                       "custom 3",
                       "custom 4"}) ||
           oneOf(key, {u"e-mail", u"электронная почта", u"почта", u"примечание", u"примечания",
                       u"заметки", u"день рождения", u"должность"}) ||
           numbered.match(key).hasMatch();
}

// Whole is an address in one cell, Street a street line or PO box, Place a town, region, postal
// code or country, and Type the cell that labels the address.
enum class AddressPart { None, Whole, Street, Place, Type };

// An address column: the group it belongs to ("home", "business", "address 1", or "" for a
// column that is the whole address), and which part it holds. `order` sorts the place parts.
AddressPart addressColumn(const QString &key, QString &group, int &order)
{
    group.clear();
    order = 0;
    if (oneOf(key, {"address", "postal address", "mailing address"}) ||
        oneOf(key, {u"адрес", u"почтовый адрес", u"домашний адрес"}))
        return AddressPart::Whole;
    // Google: "Address 1 - Street", "Address 1 - Formatted", ...
    static const QRegularExpression numbered(QStringLiteral("^(address \\d+) - (.+)$"));
    // Outlook: "Home Street", "Business City"; Thunderbird: "Home Address", "Work ZipCode".
    static const QRegularExpression named(
        QStringLiteral("^(home|business|work|other) (address|address 2|street|street 2|street 3|"
                       "address po box|city|state|postal code|zipcode|zip code|zip|country|"
                       "country/region)$"));
    QString part;
    // Google's numbered groups: the group is "address 1" and the part is what follows " - ".
    if (const auto m = numbered.match(key); m.hasMatch()) {
        group = m.captured(1);
        part = m.captured(2);
    } else if (const auto n = named.match(key); n.hasMatch()) {
        // "Work City" and "Business Street" become one group.
        group = n.captured(1) == QLatin1String("work") ? QStringLiteral("business") : n.captured(1);
        part = n.captured(2);
    } else {
        return AddressPart::None;
    }
    if (part == QLatin1String("formatted"))
        return AddressPart::Whole;
    if (part == QLatin1String("type") || part == QLatin1String("label"))
        return AddressPart::Type;
    // "address po box" is Outlook's label, "po box" Google's part.
    if (part.startsWith(QLatin1String("address po box")) || part == QLatin1String("po box")) {
        order = -1; // before the street
        return AddressPart::Street;
    }
    if (part.startsWith(QLatin1String("street")) || part.startsWith(QLatin1String("address"))) {
        // "street", "street 2", "street 3", "address" and "address 2" give orders 0, 1, 2, 0 and
        // 1.
        order = part.endsWith(u'3') ? 2 : part.endsWith(u'2') ? 1 : 0;
        return AddressPart::Street;
    }
    if (part == QLatin1String("extended address")) {
        order = 3;
        return AddressPart::Street;
    }
    static const QStringList place = {
        QStringLiteral("city"),        QStringLiteral("state"),   QStringLiteral("region"),
        QStringLiteral("postal code"), QStringLiteral("zipcode"), QStringLiteral("zip code"),
        QStringLiteral("zip"),         QStringLiteral("country"), QStringLiteral("country/region")};
    const qsizetype at = place.indexOf(part);
    if (at < 0)
        return AddressPart::None;
    // Town, region, postal code, country.
    order = at == 0 ? 0 : at <= 2 ? 1 : at <= 6 ? 2 : 3;
    return AddressPart::Place;
}

// A 1-based number becomes a 0-based index. Any other text is looked up by its key among the
// header's labels, first match first. A ref that reads as a number is never looked up as a label.
// Failure gives -1 with `error` set.
int columnIn(const QString &ref, const QStringList *header, QString &error)
{
    bool number = false;
    const int n = ref.toInt(&number);
    if (number) {
        if (n >= 1)
            return n - 1;
        error = QStringLiteral("column numbers start at 1, not %1").arg(ref);
        return -1;
    }
    if (header) {
        for (qsizetype i = 0; i < header->size(); ++i) {
            if (keyOf(header->at(i)) == keyOf(ref))
                return static_cast<int>(i);
        }
    }
    error = QStringLiteral("no column \"%1\"").arg(ref);
    return -1;
}

} // namespace

bool ColumnSpec::namesByText() const
{
    // "name=2+3" gives false; "name=Full Name" gives true, and readCsv then needs a header.
    for (const QStringList *refs : {&name, &address, &phone}) {
        for (const QString &ref : *refs) {
            bool number = false;
            ref.toInt(&number);
            if (!number)
                return true;
        }
    }
    return false;
}

// Items are split at commas, each "role=refs" with the refs joined by +:
// "name=1+2,address=3,phone=4,5" gives name [1, 2], address [3] and phone [4, 5]. An item without
// '=' is taken only after phone=, as one more telephone column.
std::optional<ColumnSpec> parseColumnSpec(const QString &text, QString &error)
{
    ColumnSpec spec;
    QStringList *role = nullptr;
    for (const QString &item : text.split(u',')) {
        const qsizetype eq = item.indexOf(u'=');
        QString refs = item;
        if (eq >= 0) {
            const QString name = item.left(eq).trimmed();
            role = name == QLatin1String("name")      ? &spec.name
                   : name == QLatin1String("address") ? &spec.address
                   : name == QLatin1String("phone")   ? &spec.phone
                                                      : nullptr;
            // Role names are compared after trimming, and their case must match.
            if (!role) {
                error = QStringLiteral("--columns: %1 is not name, address or phone").arg(name);
                return std::nullopt;
            }
            refs = item.mid(eq + 1);
        } else if (role != &spec.phone) {
            error = QStringLiteral("--columns: \"%1\" follows no name=, address= or phone=; "
                                   "join the columns of a name or an address with +")
                        .arg(item);
            return std::nullopt;
        }
        for (const QString &ref : refs.split(u'+')) {
            // "name=1++2" and "phone=" fail here.
            if (ref.trimmed().isEmpty()) {
                error = QStringLiteral("--columns: an empty column in \"%1\"").arg(item);
                return std::nullopt;
            }
            role->append(ref.trimmed());
        }
    }
    if (spec.name.isEmpty() && spec.address.isEmpty() && spec.phone.isEmpty()) {
        error = QStringLiteral("--columns names no column");
        return std::nullopt;
    }
    return spec;
}

// A negative column means none and passes through unchanged, so optional columns can be handed in
// as they are. Growing fills the new slots with false.
int CsvLayout::want(int column)
{
    if (column >= 0) {
        if (static_cast<std::size_t>(column) >= wanted_.size())
            wanted_.resize(static_cast<std::size_t>(column) + 1);
        wanted_[static_cast<std::size_t>(column)] = true;
    }
    return column;
}

// Columns 0, 1 and 2: the display name, a whole address, and a telephone of no known kind.
// `plain_` makes entry() note any fields past the telephone.
CsvLayout CsvLayout::plain()
{
    CsvLayout layout;
    layout.plain_ = true;
    layout.display = {layout.want(0)};
    Address address;
    address.whole = layout.want(1);
    layout.addresses.push_back(address);
    layout.phones.push_back({layout.want(2), -1, Candidate::Other, false});
    return layout;
}

std::optional<CsvLayout> CsvLayout::fromHeader(const QStringList &header, bool *everyColumnKnown)
{
    CsvLayout layout;
    bool named = false;
    // Columns whose label this function knows, and columns that hold any label at all.
    int known = 0, labelled = 0;
    // Google's numbered telephone groups: "Phone 1 - Type" / "- Label" and "Phone 1 - Value".
    static const QRegularExpression phoneGroup(QStringLiteral("^phone (\\d+) - (.+)$"));
    // Type columns by group number. A "Phone N - Value" column finds its type only when that
    // column came earlier.
    std::vector<std::pair<QString, int>> phoneTypes;
    for (int i = 0; i < static_cast<int>(header.size()); ++i) {
        const QString key = keyOf(header[i]);
        if (key.isEmpty())
            continue;
        ++labelled;
        ++known; // taken back below when no branch knows it
        int *part = nullptr;
        if (oneOf(key, {"name", "full name", "display name", "fn", "contact", "file as"}) ||
            oneOf(key, {u"имя", u"фио", u"полное имя", u"контакт"})) {
            // "File As" is dropped only when a display column came before it; when it comes first
            // it leads the list.
            if (key == QLatin1String("file as") && !layout.display.empty())
                continue;
            layout.display.push_back(layout.want(i));
            named = true;
            continue;
        }
        if (oneOf(key, {"first name", "given name"}))
            part = &layout.given;
        else if (oneOf(key, {"middle name", "additional name"}) || key == QStringView(u"отчество"))
            part = &layout.middle;
        else if (oneOf(key, {"last name", "family name", "surname"}) ||
                 key == QStringView(u"фамилия"))
            part = &layout.family;
        else if (oneOf(key, {"name prefix", "title"}))
            part = &layout.prefix;
        else if (oneOf(key, {"name suffix", "suffix"}))
            part = &layout.suffix;
        // The first column of each part wins, and later ones are ignored but still known. Only the
        // given, middle and family names make a header; "Title" or "Suffix" alone does not.
        if (part) {
            if (*part < 0) {
                *part = layout.want(i);
                named = named || part == &layout.given || part == &layout.middle ||
                        part == &layout.family;
            }
            continue;
        }
        if (oneOf(key, {"organization", "organization name", "organization 1 - name", "company"}) ||
            key == QStringView(u"организация")) {
            layout.organization.push_back(layout.want(i));
            named = true;
            continue;
        }
        bool preferred = false;
        if (const auto kind = phoneColumn(key, preferred)) {
            layout.phones.push_back({layout.want(i), -1, *kind, preferred});
            continue;
        }
        if (const auto m = phoneGroup.match(key); m.hasMatch()) {
            const QString what = m.captured(2);
            if (what == QLatin1String("value")) {
                Phone phone;
                phone.value = layout.want(i);
                for (const auto &[group, column] : phoneTypes) {
                    // The last matching type column of the group wins.
                    if (group == m.captured(1))
                        phone.type = column;
                }
                layout.phones.push_back(phone);
            } else if (what == QLatin1String("type") || what == QLatin1String("label")) {
                phoneTypes.emplace_back(m.captured(1), layout.want(i));
            }
            continue;
        }
        QString group;
        int order = 0;
        const AddressPart part2 = addressColumn(key, group, order);
        if (part2 == AddressPart::None) {
            // A label no test knows keeps `everyColumnKnown` false, so the row may be read as a
            // first contact.
            if (!otherColumn(key))
                --known;
            continue;
        }
        // Groups merge by name. A whole-address column, with no group, never merges and becomes an
        // Address of its own.
        auto found =
            std::find_if(layout.addresses.begin(), layout.addresses.end(),
                         [&](const Address &a) { return !group.isEmpty() && a.group == group; });
        if (found == layout.addresses.end()) {
            Address address;
            address.group = group;
            address.kind = group == QLatin1String("home") ? Candidate::Home : Candidate::Other;
            layout.addresses.push_back(address);
            found = layout.addresses.end() - 1;
        }
        const int column = layout.want(i);
        switch (part2) {
        case AddressPart::Whole:
            found->whole = column;
            break;
        case AddressPart::Type:
            found->type = column;
            break;
        case AddressPart::Street:
            // The order sits in the low three bits, with street orders −1..3 shifted to 0..4. A
            // street at column 5 with order 0 is 41 and a PO box at column 7 is 56; sorting on %8
            // puts 56 first, and /8 gives back 7 and 5.
            found->street.push_back(column * 8 + order + 1); // sorted by order below
            break;
        case AddressPart::Place:
            found->place.push_back(column * 8 + order);
            break;
        case AddressPart::None:
            break;
        }
    }
    if (everyColumnKnown)
        *everyColumnKnown = labelled >= 2 && known == labelled;
    if (!named)
        return std::nullopt;
    // "Имя" is the whole name in a list of three columns, and the given name beside "Фамилия"
    // or "Отчество".
    if ((layout.family >= 0 || layout.middle >= 0) && layout.given < 0) {
        for (auto column = layout.display.begin(); column != layout.display.end(); ++column) {
            if (keyOf(header[*column]) == QStringView(u"имя")) {
                layout.given = *column;
                layout.display.erase(column);
                break;
            }
        }
    }
    // The parts of each address in a person's order, whatever the order of the columns.
    for (Address &a : layout.addresses) {
        for (std::vector<int> *parts : {&a.street, &a.place}) {
            // A stable sort, so parts of equal order keep the order of their columns.
            std::stable_sort(parts->begin(), parts->end(),
                             [](int x, int y) { return x % 8 < y % 8; });
            for (int &p : *parts)
                p /= 8;
        }
        // Thunderbird's "Home Address" is the street when the group has its town and the rest;
        // a group with nothing but that one column holds the whole address in it.
        if (a.whole < 0 && a.place.empty() && a.street.size() == 1) {
            a.whole = a.street.front();
            a.street.clear();
        }
    }
    return layout;
}

// Name columns are joined, the first address column is the street and the rest are place parts,
// and each phone column is a candidate of no known kind. With no header, a ref by text fails with
// "no column".
std::optional<CsvLayout> CsvLayout::fromSpec(const ColumnSpec &spec, const QStringList *header,
                                             QString &error)
{
    CsvLayout layout;
    // Stops at the first bad ref, with `error` set by columnIn; want() runs only for columns
    // found.
    auto columns = [&](const QStringList &refs, std::vector<int> &out) {
        for (const QString &ref : refs) {
            const int column = columnIn(ref, header, error);
            if (column < 0)
                return false;
            out.push_back(layout.want(column));
        }
        return true;
    };
    std::vector<int> address;
    std::vector<int> phone;
    if (!columns(spec.name, layout.nameJoined) || !columns(spec.address, address) ||
        !columns(spec.phone, phone))
        return std::nullopt;
    if (!address.empty()) {
        Address a;
        a.street = {address.front()};
        a.place.assign(address.begin() + 1, address.end());
        layout.addresses.push_back(a);
    }
    for (const int column : phone)
        layout.phones.push_back({column, -1, Candidate::Other, false});
    return layout;
}

bool CsvLayout::oneColumnEach(int &name, int &address, int &phone) const
{
    // True only for one display column, one whole address with no type column, and one telephone
    // with no type column, with nothing else mapped. plain() qualifies; fromSpec never fills
    // `display`, so its layouts never do.
    if (!nameJoined.empty() || display.size() != 1 || prefix >= 0 || given >= 0 || middle >= 0 ||
        family >= 0 || suffix >= 0 || !organization.empty() || phones.size() != 1 ||
        phones[0].type >= 0 || addresses.size() != 1 || addresses[0].whole < 0 ||
        addresses[0].type >= 0 || !addresses[0].street.empty() || !addresses[0].place.empty())
        return false;
    name = display[0];
    address = addresses[0].whole;
    phone = phones[0].value;
    return true;
}

Entry CsvLayout::entry(const std::vector<QString> &fields, const std::vector<qint64> &lengths,
                       qint64 unread, NameOrder order) const
{
    Entry e;
    static const QString none;
    // A missing column (-1, or past the row's fields) reads as an empty string; `none` is static
    // so the reference stays valid.
    auto text = [&](int column) -> const QString & {
        return column >= 0 && static_cast<std::size_t>(column) < fields.size()
                   ? fields[static_cast<std::size_t>(column)]
                   : none;
    };
    auto length = [&](int column) {
        return column >= 0 && static_cast<std::size_t>(column) < lengths.size()
                   ? lengths[static_cast<std::size_t>(column)]
                   : 0;
    };

    // The name: the display name, else one made of its parts, else the organisation.
    if (!nameJoined.empty()) {
        QStringList parts;
        for (const int column : nameJoined)
            parts.append(text(column));
        e.name = joinPresent(parts, QStringLiteral(" "));
    }
    // The first display column with text wins, and only it sets nameLength.
    for (const int column : display) {
        if (e.name.isEmpty() && !text(column).isEmpty()) {
            e.name = text(column);
            e.nameLength = length(column);
        }
    }
    if (e.name.isEmpty())
        e.name =
            composeName(text(prefix), text(given), text(middle), text(family), text(suffix), order);
    // The first organisation with text, and only when nothing above gave a name.
    for (const int column : organization) {
        if (e.name.isEmpty())
            e.name = text(column);
    }

    // A row has a few of each; they are kept where they need no memory of their own.
    QVarLengthArray<Candidate, 8> candidates;
    // Google's exports put several values of one kind in one cell, " ::: " between them.
    for (const Phone &p : phones) {
        bool preferred = p.preferred;
        Candidate::Kind kind = p.kind;
        if (p.type >= 0) {
            bool marked = false;
            kind = kindOf(text(p.type), marked);
            preferred = preferred || marked;
        }
        const QString &cell = text(p.value);
        // The cheap test for ':' comes first, so most cells skip the search for " ::: ". Each
        // split value keeps the length of the whole cell.
        if (!cell.contains(u':') || !cell.contains(QLatin1String(" ::: "))) {
            candidates.push_back({cell, length(p.value), preferred, kind});
            continue;
        }
        for (const QString &value : cell.split(QStringLiteral(" ::: ")))
            candidates.push_back({value, length(p.value), preferred, kind});
    }
    // The index taken among the candidates, or a negative number when none is taken.
    if (const int k = choose(candidates.data(), candidates.size(), Candidate::Mobile,
                             "telephone numbers", e.notes);
        k >= 0) {
        e.phone = candidates[k].text;
        e.phoneLength = candidates[k].length;
    }

    candidates.clear();
    for (const Address &a : addresses) {
        Candidate c;
        c.kind = a.kind;
        // A type column overrides the kind set by the group, and sets `preferred` from a leading
        // '*'.
        if (a.type >= 0)
            c.kind = kindOf(text(a.type), c.preferred);
        if (!a.street.empty() || !a.place.empty()) {
            QStringList street;
            QStringList place;
            for (const int column : a.street)
                street.append(text(column));
            for (const int column : a.place)
                place.append(text(column));
            c.text = addressFromParts(street, place);
        }
        // When the parts give no text, the whole-address column is used, and only then is a length
        // known. An Address with neither adds an empty candidate.
        if (c.text.isEmpty()) {
            c.text = text(a.whole);
            c.length = length(a.whole);
        }
        candidates.push_back(c);
    }
    if (const int k =
            choose(candidates.data(), candidates.size(), Candidate::Home, "addresses", e.notes);
        k >= 0) {
        e.address = candidates[k].text;
        e.addressLength = candidates[k].length;
    }

    // Only the plain layout notes them, and readCsv passes a nonzero `unread` only when there is
    // no header.
    if (plain_ && unread > 0)
        e.notes.append(unread == 1
                           ? QStringLiteral("1 field after the telephone left out")
                           : QStringLiteral("%1 fields after the telephone left out").arg(unread));
    return e;
}
