#ifndef FILESIZELIMIT_H
#define FILESIZELIMIT_H

// A full disk for the tests, made with a file-size limit: it needs no special file system and
// holds for root, who runs CI here.

#include <QtGlobal>

#include <csignal>
#include <sys/resource.h>

// Limits the size of any file this process writes while it lives; a write beyond the limit
// fails with EFBIG (or comes back short) instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit {bytes, m_previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    Q_DISABLE_COPY(FileSizeLimit)

private:
    rlimit m_previous {};
    void (*m_handler)(int) = nullptr;
};

#endif // FILESIZELIMIT_H
