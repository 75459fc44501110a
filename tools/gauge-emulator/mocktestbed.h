#ifndef MOCKTESTBED_H
#define MOCKTESTBED_H

#include <string>

struct _UMockdevTestbed;

// A umockdev test bed. Its source includes no Qt header: GLib's headers use "signals" as a
// name, which Qt defines as a keyword. Creating one makes the test bed's folder and sets
// UMOCKDEV_DIR for the processes started afterwards; destroying it removes the folder.
class MockTestbed final
{
public:
    MockTestbed();
    ~MockTestbed();
    MockTestbed(const MockTestbed &) = delete;
    MockTestbed &operator=(const MockTestbed &) = delete;

    std::string rootDir() const;
    // Adds devices described in umockdev's record format; false with the reason on failure.
    bool addFromString(const std::string &description, std::string *error);
    // Removes one device, given by its /sys path, with its node and links.
    void removeDevice(const std::string &sysPath);
    // Tells udev monitors in the test bed that a device was added ("add") or removed
    // ("remove").
    void uevent(const std::string &sysPath, const char *action);

private:
    _UMockdevTestbed *m_testbed;
};

#endif // MOCKTESTBED_H
