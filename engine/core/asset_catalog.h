// The engine's side of platform/assets.h: the catalog of names, the cache of
// loaded assets, and the queue of background loads that completes them on a
// later frame. One catalog per engine.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/reflect.h"

namespace kb {

// Turns a description file {"kind": ..., ...} into its prefab document through
// the generator registered for the kind; false with `err` naming the file.
bool GenerateTemplate(const std::string& resource, const json& description, json& prefab,
                      std::string& err);

class AssetCatalog {
  public:
    AssetCatalog();
    ~AssetCatalog();

    // Loads now; null with `err` (naming the asset) on failure.
    Object* LoadNow(const std::string& name, bool byAddress, std::string& err);
    std::shared_ptr<AssetLoad> LoadAsync(const std::string& address, int requestFrame);
    // Completes the background loads requested before `frame`.
    void Pump(int frame);
    void Release(const std::string& address);
    // The name an asset was loaded under ("" for assets made in code).
    std::string NameOf(const Asset* a) const;

  private:
    std::optional<std::string> FileFor(const std::string& name, bool byAddress, std::string& err);
    Object* LoadFile(const std::string& name, const std::string& resource, std::string& err);
    void ReadCatalog();

    bool catalogRead_ = false;
    std::map<std::string, std::string> addresses_, resources_;
    // Address families: an address starting with `address` (and ending with
    // `strip`, which is removed) maps to `file` + the rest + ".json".
    struct Prefix {
        std::string address, file, strip;
    };
    std::vector<Prefix> prefixes_;
    std::map<std::string, std::unique_ptr<Object>> owned_;  // data assets by resource path
    std::map<std::string, Object*> byResource_;             // every loaded asset by resource path
    struct Pending {
        std::shared_ptr<AssetLoad> load;
        int frame;
    };
    std::vector<Pending> pending_;
};

}  // namespace kb
