// Writes a contact file of N records (bench::makeContacts) for bench/run.sh's start-up and
// memory figures: bench_fixture PATH N

#include "contactfile.h"
#include "fixtures.h"

int main(int argc, char *argv[])
{
    const int n = argc == 3 ? std::atoi(argv[2]) : 0;
    if (n < 1 || n > bench::Largest) {
        std::fprintf(stderr, "usage: bench_fixture PATH N (N from 1 to %d)\n", bench::Largest);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const SaveResult saved = writeContactFile(path, bench::makeContacts(n));
    if (!saved.ok || saved.lossy) {
        std::fprintf(stderr, "bench_fixture: cannot write %s: %s\n", argv[1],
                     qPrintable(saved.error));
        return 1;
    }
    return 0;
}
