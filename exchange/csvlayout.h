#pragma once

#include "entry.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Which columns of a CSV give a contact's name, address and telephone.

// The columns that --columns names: each a header text or a 1-based number.
struct ColumnSpec {
    QStringList name;    // joined by spaces
    QStringList address; // the first on the first line, the others on the second
    QStringList phone;   // alternatives: the first that is not empty is kept

    // Whether any column is named by its header text rather than its number.
    bool namesByText() const;
};
// "name=COL[+COL...],address=COL[+COL...],phone=COL[,COL...]"; nothing and `error` when it is
// not that. Any of the three may be left out, but not all.
std::optional<ColumnSpec> parseColumnSpec(const QString &text, QString &error);

class CsvLayout
{
public:
    // The layout a header row gives, from the column names of the exports people have: Google
    // Contacts (old and current), Outlook, Thunderbird, this program's own, and plain names in
    // English or Russian. Nothing when no column gives the name. `everyColumnKnown`, when
    // given, tells whether the row holds two labels or more and every one is a column label of
    // those exports (so that, without a name column, it is a header still, not a contact).
    static std::optional<CsvLayout> fromHeader(const QStringList &header,
                                               bool *everyColumnKnown = nullptr);
    // The columns --columns names; `header` is the first row when it is a header. Nothing and
    // `error` when a column is not there.
    static std::optional<CsvLayout> fromSpec(const ColumnSpec &spec, const QStringList *header,
                                             QString &error);
    // No header: the name, address and telephone are the first three columns.
    static CsvLayout plain();

    // The columns whose text a row's entry needs (the others need not be kept).
    const std::vector<bool> &wanted() const { return wanted_; }
    // Whether a row's name, address and telephone are each one column's text as it is (as in
    // this program's own CSV and in a file without a header), and which columns.
    bool oneColumnEach(int &name, int &address, int &phone) const;

    // The contact in one row: `fields` holds the text of each wanted column (empty for the
    // others) and `lengths` the length of each that was cut while reading; `unread` counts the
    // fields that held text in the columns after those (said when there is no header).
    Entry entry(const std::vector<QString> &fields, const std::vector<qint64> &lengths,
                qint64 unread, NameOrder order) const;

private:
    struct Phone {
        int value = -1;
        int type = -1; // a column that says what kind of number it is, or -1
        Candidate::Kind kind = Candidate::Other;
        bool preferred = false;
    };
    struct Address {
        QString group;
        int whole = -1; // the whole address in one column
        std::vector<int> street;
        std::vector<int> place; // town, region, postal code, country
        int type = -1;
        Candidate::Kind kind = Candidate::Other;
    };

    int want(int column);

    bool plain_ = false;
    std::vector<int> nameJoined; // --columns: these, joined
    std::vector<int> display;
    int prefix = -1, given = -1, middle = -1, family = -1, suffix = -1;
    std::vector<int> organization;
    std::vector<Phone> phones;
    std::vector<Address> addresses;
    std::vector<bool> wanted_;
};
