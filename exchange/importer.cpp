/*
 * Reads contacts from CSV or vCard into an ImportResult, through a Builder sink that stores each
 * Entry as a Contact until the record limit is reached. importContacts chooses the format and
 * forces UTF-8 when the input has a byte order mark, then runs a pass. Suppose nothing was forced
 * and the decoder's evidence shows the text is plainly not UTF-8. The input is then restarted and
 * read a second time in the contact file's code page, and that second result replaces the first. A
 * result with no records is turned into an error.
 */
#include "importer.h"

#include "input.h"
#include "listbuild.h"
#include "residency.h"
#include "vcard.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace
{

// Stores contacts into the result it is given, counting them against `limit`. tooManyAt holds the
// line of the first contact past that limit, and is 0 while none is.
class Builder : public EntrySink
{
public:
    Builder(ImportResult &result, const CodePage &page, int limit)
        : result_(result), page_(page), limit_(limit)
    {
        // Room for the whole list at once: no copy of it when it grows. Room not used is never
        // touched, so it costs no memory.
        result_.records.reserve(static_cast<std::size_t>(limit));
    }

    bool take(Entry &&entry) override
    {
        // The check comes before storing, so at most `limit` records are stored; returning false
        // stops the reader.
        if (result_.records.size() >= static_cast<std::size_t>(limit_)) {
            tooManyAt = entry.line;
            return false;
        }
        storeContact(nextRecord(), entry, page_, result_.warnings);
        return true;
    }

    bool takeAsItIs(QByteArrayView name, QByteArrayView address, QByteArrayView phone,
                    Utf8Evidence &evidence) override
    {
        // At the limit it declines, so the reader hands this contact to take, which records
        // tooManyAt and stops.
        if (result_.records.size() >= static_cast<std::size_t>(limit_))
            return false;
        qint64 sequences = 0;
        if (!storeUtf8AsItIs(nextRecord(), name, address, phone, page_, sequences)) {
            // The record that nextRecord added is removed again, and the sequences counted for it
            // are not added to the evidence.
            result_.records.pop_back();
            return false;
        }
        evidence.sequences += sequences;
        return true;
    }

    int tooManyAt = 0;

private:
    // The next record, in the room reserved. Past the first part, that room is made resident a
    // part (half a megabyte) at a time ahead of the records written into it: a list of thousands
    // costs far fewer page faults, and never more memory than a part ahead of what it holds.
    Contact &nextRecord()
    {
        ContactList &records = result_.records;
        const std::size_t count = records.size();
        // At counts of 1024, 2048 and so on, the next part (up to 1024 records, never past
        // capacity) is made resident; count 0 is skipped.
        if (count % PartRecords == 0 && count > 0)
            makeResident(records.data() + count,
                         records.data() + std::min(count + PartRecords, records.capacity()));
        return records.emplace_back();
    }

    static constexpr std::size_t PartRecords = 1024;

    ImportResult &result_;
    const CodePage &page_;
    int limit_;
};

bool looksLikeVCard(QByteArray head)
{
    // Leading whitespace and case are ignored, so " begin:vcard" matches.
    head = head.trimmed().left(11).toUpper();
    return head == "BEGIN:VCARD";
}

} // namespace

ImportResult importContacts(const QString &path, const ImportOptions &options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ImportResult result;
        result.error = file.errorString();
        return result;
    }
    return importContacts(file, path, options);
}

ImportResult importContacts(QIODevice &device, const QString &fileName,
                            const ImportOptions &options)
{
    const CodePage &page = options.page ? *options.page : CodePage::active();
    InputBytes in(device);
    ImportOptions::Format format = options.format;
    if (format == ImportOptions::Format::Auto) {
        const QString suffix = QFileInfo(fileName).suffix().toLower();
        // The extension wins over the text: "list.vcf" is read as vCard whatever it holds. A
        // "list.txt" whose first 256 bytes start with BEGIN:VCARD is also vCard; anything else is
        // CSV.
        format = suffix == QLatin1String("csv") ? ImportOptions::Format::Csv
                 : suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard")
                     ? ImportOptions::Format::VCard
                 : looksLikeVCard(in.head(256)) ? ImportOptions::Format::VCard
                                                : ImportOptions::Format::Csv;
    }
    std::optional<TextEncoding> forced = options.encoding;
    // Any mark forces UTF-8, because UTF-16 has already been converted to it; that rules out a
    // second pass.
    if (!forced && in.mark() != InputBytes::Mark::None)
        forced = TextEncoding::utf8();
    // The contact file's own code page, not a copy: it outlasts the import, and making one anew
    // asks the system's converter for each of its 256 bytes.
    const std::optional<TextEncoding> fallback =
        TextEncoding::codePage(std::shared_ptr<const CodePage>(&page, [](const CodePage *) {}));

    ImportResult result;
    auto pass = [&](FieldDecoder &decoder) {
        // Each pass starts from an empty result, so a second pass keeps neither the records nor
        // the warnings of the first.
        result = ImportResult{};
        Builder builder(result, page, options.maxRecords);
        // The code page is offered to the vCard reader only when no encoding is forced.
        const std::optional<TextEncoding> guess = forced ? std::nullopt : fallback;
        std::optional<ReadError> error =
            format == ImportOptions::Format::Csv
                ? readCsv(in, decoder, options.csv, builder, result.warnings)
                : readVCards(in, decoder, guess, options.csv.nameOrder, builder, result.warnings);
        // Going past the limit replaces any error that the reader returned.
        if (builder.tooManyAt > 0)
            error = ReadError{QStringLiteral("more than %1 contacts; a contact file holds at "
                                             "most %2")
                                  .arg(options.maxRecords)
                                  .arg(MaxRecords),
                              builder.tooManyAt};
        if (error) {
            result.error = error->text;
            result.errorLine = error->line;
            // The records are dropped on error, but the warnings gathered so far stay.
            result.records = {};
            return;
        }
        result.ok = true;
        result.encoding = decoder.isUtf8() ? QStringLiteral("UTF-8") : decoder.encoding()->name();
    };

    FieldDecoder decoder(forced);
    pass(decoder);
    if (!forced && decoder.evidence.plainlyNotUtf8()) {
        // With no fallback there is no code page to read in, so this becomes an error without a
        // second pass.
        if (!fallback) {
            result = {};
            result.error = QStringLiteral("the text is not UTF-8, and the code page %1 does not "
                                          "keep ASCII; name its encoding with --encoding")
                               .arg(page.name());
        } else if (in.restart()) {
            FieldDecoder again(fallback);
            pass(again);
        } else {
            result = {};
            result.error = QStringLiteral("the text is not UTF-8, and it is too long to be read "
                                          "again from here; name its encoding with --encoding, "
                                          "or give it as a file");
        }
    }
    // A pass that succeeded but found nothing is reported as a failure.
    if (result.ok && result.records.empty()) {
        result.ok = false;
        result.error = QStringLiteral("no contacts in the input");
    }
    return result;
}
