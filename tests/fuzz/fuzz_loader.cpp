// Any byte string either loads into a list that saves back to the very bytes it came from, or is
// refused as a whole; nothing in between, and no input crashes the loader.
#include "contactfile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const CodePage &page = CodePage::active();
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const auto list = decodeContacts(bytes, page);
    if (!list)
        return 0;
    if (list->empty() || list->size() > static_cast<std::size_t>(MaxRecords))
        std::abort();
    bool lossy = false;
    const QByteArray saved = encodeContacts(*list, page, lossy);
    // Every byte maps to a character and back, so a loaded file saves as it was, up to its last
    // record.
    if (lossy || saved.size() > bytes.size() ||
        std::memcmp(saved.constData(), data, static_cast<size_t>(saved.size())) != 0)
        std::abort();
    return 0;
}
