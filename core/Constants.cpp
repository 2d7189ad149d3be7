/*
 * Wraps the stored settings so that their exceptions stop here, and copies the link and ad
 * configuration into static members. Integer reads go through Getprefs, and the boolean read is
 * built on it, so both share its fallback of 0. The configuration is loaded as a reflected asset
 * and then copied field by field, so a new entry needs a member in both classes, a reflected field
 * and a copy line.
 */
#include "core/Constants.h"

#include <exception>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace kb {

KB_REFLECT(ConstantsConfig) {
    t.field("link_StoreInitial", &ConstantsConfig::link_StoreInitial)
        .field("link_MoreGames", &ConstantsConfig::link_MoreGames)
        .field("link_Facebook", &ConstantsConfig::link_Facebook)
        .field("link_PrivacyPolicy", &ConstantsConfig::link_PrivacyPolicy)
        .field("admob_IAd_ID", &ConstantsConfig::admob_IAd_ID)
        .field("admob_RAd_ID", &ConstantsConfig::admob_RAd_ID)
        .field("admob_BAd_ID", &ConstantsConfig::admob_BAd_ID);
}

// Only an exception is logged; a false result from SetInt is dropped. Callers that must know
// whether the store worked can use SetBoolpref.
void Constants::SetPref(const std::string& KeyName, int Value) {
    try {
        Settings::SetInt(KeyName, Value);
    } catch (const std::exception& e) {
        Debug::Log("Constants.SetPref " + KeyName + ": " + e.what());
    }
}

// A failed read gives 0, which callers cannot tell from a stored 0.
int Constants::Getprefs(const std::string& KeyName) {
    try {
        return Settings::GetInt(KeyName, 0);
    } catch (const std::exception& e) {
        Debug::Log("Constants.Getprefs " + KeyName + ": " + e.what());
        return 0;
    }
}

// A stored 2 or -1 reads as false, not only 0.
bool Constants::GetBoolpref(const std::string& name) {
    return Getprefs(name) == 1;
}

bool Constants::SetBoolpref(const std::string& name, bool value) {
    try {
        return Settings::SetInt(name, value ? 1 : 0);
    } catch (...) {
        return false;
    }
}

bool Constants::LoadConfiguration(const std::string& resource) {
    ConstantsConfig* c = nullptr;
    try {
        c = Resources::Load<ConstantsConfig>(resource);
    } catch (const std::exception& e) {
        Debug::Log("Constants: configuration '" + resource + "': " + e.what());
        return false;
    }
    // A load can fail by throwing or by returning null. Both leave before the first assignment, so
    // the old values are never partly replaced.
    if (!c) {
        Debug::Log("Constants: configuration '" + resource +
                   "' could not be read; links and ad units keep their values");
        return false;
    }
    link_StoreInitial = c->link_StoreInitial;
    link_MoreGames = c->link_MoreGames;
    link_Facebook = c->link_Facebook;
    link_PrivacyPolicy = c->link_PrivacyPolicy;
    admob_IAd_ID = c->admob_IAd_ID;
    admob_RAd_ID = c->admob_RAd_ID;
    admob_BAd_ID = c->admob_BAd_ID;
    return true;
}

}  // namespace kb
