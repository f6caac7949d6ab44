#include "listbuild.h"

#include "recordlist.h"

#include <algorithm>
#include <numeric>

namespace
{

QString withoutTrailingSpaces(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

// CR LF, a lone LF and a lone CR all become CR LF, the line break that the program stores.
QString withCrLf(const QString &text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            out.append(c);
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        out.append(QLatin1String("\r\n"));
    }
    return out;
}

// The characters of `text` that `page` lacks become '?' (one for a character beyond 16 bits);
// each one is added to `missing` once.
QString inCodePage(const QString &text, const CodePage &page, QString &missing)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        bool lossy = false;
        page.toByte(unit, lossy);
        if (!lossy) {
            out.append(text[i]);
            continue;
        }
        qsizetype length = 1;
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode()))
            length = 2;
        const QString character = text.mid(i, length);
        if (!missing.contains(character))
            missing.append(character);
        out.append(u'?');
        i += length - 1;
    }
    return out;
}

using UpperName = std::array<char16_t, NameWidth>;

UpperName upperName(const Contact &c)
{
    UpperName key{};
    std::transform(c.Name.begin(), c.Name.end(), key.begin(), upperUnit);
    return key;
}

} // namespace

BuiltList buildContactList(const std::vector<Entry> &entries, const CodePage &page)
{
    BuiltList built;
    ContactList records(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        const QString label = withoutTrailingSpaces(withCrLf(e.name));
        auto note = [&](const QString &text) { built.notices.push_back({e.line, 0, label, text}); };
        for (const QString &text : e.notes)
            note(text);

        QString missing;
        struct Field {
            QString text;
            int width;
            const char *what;
        };
        Field fields[] = {
            {inCodePage(label, page, missing), NameWidth, "name"},
            {inCodePage(withoutTrailingSpaces(withCrLf(e.address)), page, missing), AddressWidth,
             "address"},
            {inCodePage(withoutTrailingSpaces(withCrLf(e.phone)), page, missing), PhoneWidth,
             "telephone"},
        };
        if (!missing.isEmpty())
            note(QStringLiteral("the code page %1 has no %2; stored as '?'")
                     .arg(page.name(), missing));
        for (const Field &f : fields) {
            if (f.text.size() > f.width)
                note(QStringLiteral("the %1 is %2 characters long; only the first %3 are kept")
                         .arg(QLatin1String(f.what))
                         .arg(f.text.size())
                         .arg(f.width));
        }
        SetContact(records, fields[0].text, fields[1].text, fields[2].text,
                   static_cast<int16_t>(i));
    }
    built.list = placeInNameOrder(records);
    return built;
}

ContactList placeOneByOne(const ContactList &records)
{
    ContactList list;
    list.reserve(records.size());
    for (std::size_t k = records.size(); k-- > 0;) {
        const Contact &c = records[k];
        const int16_t position = InsertPosition(list, withoutPadding(c.Name).toString());
        list.emplace_back();
        OpenGap(list, position);
        SetContact(list, fieldText(c.Name), fieldText(c.Address), fieldText(c.Phone), position);
    }
    return list;
}

// With no character below the space in the upper-case names, InsertPosition's test "the name
// less its trailing spaces sorts before the padded name" is, for a name shorter than the field,
// "its padded form sorts before or equals the other", and for a name that fills the field,
// "sorts before". The list built one record at a time is then sorted by the padded upper-case
// names, and each record lands before the equal ones (shorter names) or after them (full ones).
// Taken from the last record back, that is: equal shorter names in the order they came in, equal
// full names the other way round. A sort gives the same list at once.
ContactList placeInNameOrder(const ContactList &records)
{
    std::vector<UpperName> keys;
    keys.reserve(records.size());
    for (const Contact &c : records) {
        keys.push_back(upperName(c));
        const UpperName &key = keys.back();
        if (std::any_of(key.begin(), key.end(), [](char16_t u) { return u < u' '; }))
            return placeOneByOne(records);
    }
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (keys[a] != keys[b])
            return keys[a] < keys[b];
        const bool full = records[a].Name[NameWidth - 1] != u' ';
        return full ? a > b : a < b;
    });
    ContactList list;
    list.reserve(records.size());
    for (const std::size_t k : order)
        list.push_back(records[k]);
    return list;
}
