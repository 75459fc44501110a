/*
 * Forwards calls to umockdev's C interface and keeps GLib's types and ownership rules inside, so
 * that callers see std::string and bool.
 */
#include "tools/gauge-emulator/mocktestbed.h"

#include <umockdev.h>

MockTestbed::MockTestbed()
    : m_testbed(umockdev_testbed_new())
{ }

MockTestbed::~MockTestbed()
{
    g_object_unref(m_testbed);
}

std::string MockTestbed::rootDir() const
{
    // The caller owns this string, so it is copied and then freed.
    gchar *root = umockdev_testbed_get_root_dir(m_testbed);
    std::string dir(root);
    g_free(root);
    return dir;
}

bool MockTestbed::addFromString(const std::string &description, std::string *error)
{
    GError *gerror = nullptr;
    // gerror is set on failure alone, so success leaves *error untouched.
    if (umockdev_testbed_add_from_string(m_testbed, description.c_str(), &gerror))
        return true;
    *error = gerror->message;
    g_error_free(gerror);
    return false;
}

void MockTestbed::removeDevice(const std::string &sysPath)
{
    umockdev_testbed_remove_device(m_testbed, sysPath.c_str());
}

void MockTestbed::uevent(const std::string &sysPath, const char *action)
{
    umockdev_testbed_uevent(m_testbed, sysPath.c_str(), action);
}
