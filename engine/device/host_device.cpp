/*
 * Collects the facts of a Linux machine and starts xdg-open for links. The constructor reads
 * memory, processor and model once, trying a system call or sysfs first and falling back to text
 * parsed from /proc, and the getters then return the stored values. Reachability is different: it
 * is worked out from the current interface list on each call, because links come and go while the
 * program runs. OpenURL leaves a child process behind, whose id stays in children_ until
 * ReapChildren collects it.
 */
#include "engine/device/host_device.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// Handed to posix_spawnp so that the opener inherits this process's environment.
extern char** environ;

namespace kb {

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for non-ASCII bytes.
std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Reads into a fixed 64 KiB buffer and then shrinks it to the bytes received, because files under
// /proc report a size of 0 and can't be sized beforehand. A file that can't be opened gives an
// empty text, which the parsers treat as having no facts.
std::string ReadSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string out(64 * 1024, '\0');
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    out.resize(static_cast<size_t>(in.gcount()));
    return out;
}

// Splits "key : value" lines; false when the line has no colon.
bool KeyValue(const std::string& line, std::string& key, std::string& value) {
    // The first colon splits the line, so later colons stay in the value. Both parts are trimmed,
    // since /proc pads with tabs and spaces: "cpu MHz\t\t: 2399.998" gives "cpu MHz" and
    // "2399.998".
    size_t c = line.find(':');
    if (c == std::string::npos) return false;
    key = Trim(line.substr(0, c));
    value = Trim(line.substr(c + 1));
    return true;
}

// Only the start of the text has to be a number, so "16384256 kB" gives 16384256 and the caller
// checks the unit. Infinity and NaN, which strtod accepts, are refused.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end != text.c_str() && std::isfinite(out);
}

// The whole trimmed text is compared, ignoring case, so a real name that merely contains "none" or
// "oem" is kept. An empty text counts as a placeholder, which also covers a DMI file that could
// not be read.
bool IsPlaceholder(const std::string& text) {
    static const char* junk[] = {"to be filled by o.e.m.",
                                 "system product name",
                                 "system manufacturer",
                                 "default string",
                                 "not applicable",
                                 "not specified",
                                 "none",
                                 "unknown",
                                 "o.e.m.",
                                 "oem",
                                 "123456789",
                                 "type1productconfigid"};
    std::string l = Lower(Trim(text));
    if (l.empty()) return true;
    for (const char* j : junk)
        if (l == j) return true;
    return false;
}

// Takes numeric text only and tries IPv4 before IPv6. Private ranges such as 192.168.x.x count as
// routable, since a local network is enough here. An empty address fails both conversions and
// gives false.
bool Routable(const std::string& address) {
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        uint32_t a = ntohl(v4.s_addr);
        if (a == 0) return false;                             // 0.0.0.0
        if ((a >> 24) == 127) return false;                   // loopback
        if ((a >> 16) == ((169u << 8) | 254u)) return false;  // link-local
        return true;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_UNSPECIFIED(&v6) || IN6_IS_ADDR_LOOPBACK(&v6) || IN6_IS_ADDR_LINKLOCAL(&v6))
            return false;
        return true;
    }
    return false;
}

// rfind with position 0 can match only at the start, so this is a prefix test: "wwan0" is a modem,
// "eth-wwan" is not.
bool IsModem(const std::string& name) {
    for (const char* p : {"wwan", "rmnet", "ccmni"})
        if (name.rfind(p, 0) == 0) return true;
    return false;
}

}  // namespace

// Fields that are not found keep CpuInfo's -1, which tells the constructor to use another source
// or report the value as unknown.
CpuInfo ParseCpuInfo(const std::string& text) {
    CpuInfo info;
    std::istringstream in(text);
    std::string line, key, value, armModel;
    int count = 0;
    double best = -1;
    while (std::getline(in, line)) {
        if (!KeyValue(line, key, value)) continue;
        std::string k = Lower(key);
        if (k == "processor") {
            // On ARM "Processor" (capital, non-numeric) names the chip instead.
            double n = 0;
            if (ParseNumber(value, n))
                ++count;
            else if (armModel.empty())
                armModel = value;
        } else if (k == "cpu mhz") {
            double mhz = 0;
            if (ParseNumber(value, mhz) && mhz > best) best = mhz;
        } else if (k == "model name" && info.model.empty()) {
            info.model = value;
        } else if (k == "hardware" && armModel.empty()) {
            armModel = value;
        }
    }
    // "model name" wins wherever it stands in the text; the ARM chip name is used only when there
    // was none.
    if (info.model.empty()) info.model = armModel;
    if (count > 0) info.count = count;
    if (best > 0 && best < 1e6) info.mhz = static_cast<int>(std::lround(best));
    return info;
}

// Expects a line such as "MemTotal: 16384256 kB". Dividing by 1024 gives 16000.25, and the
// fraction is dropped to give 16000.
int ParseMemTotalMb(const std::string& text) {
    std::istringstream in(text);
    std::string line, key, value;
    while (std::getline(in, line)) {
        if (!KeyValue(line, key, value) || key != "MemTotal") continue;
        double kb = 0;
        if (!ParseNumber(value, kb) || kb <= 0) return -1;
        std::string unit = Lower(Trim(value.substr(value.find_first_not_of("0123456789."))));
        if (unit != "kb") return -1;
        double mb = kb / 1024.0;
        return mb > 1e9 ? -1 : static_cast<int>(mb);
    }
    return -1;
}

// Vendor "Acme" with product "Book 3" gives "Acme Book 3", and product "ACME Book 3" is returned
// as it is because the prefix test ignores case. A vendor without a usable product is not used
// alone; the processor model comes next.
std::string ChooseDeviceModel(const std::string& vendor, const std::string& product,
                              const std::string& cpuModel) {
    bool v = !IsPlaceholder(vendor), p = !IsPlaceholder(product);
    if (p) {
        std::string prod = Trim(product);
        std::string ven = Trim(vendor);
        // Some firmware repeats the vendor inside the product name.
        if (v && Lower(prod).rfind(Lower(ven), 0) != 0) return ven + " " + prod;
        return prod;
    }
    if (!Trim(cpuModel).empty()) return Trim(cpuModel);
    return "Linux PC";
}

// One qualifying interface that is not a modem settles the answer at once. A modem is only
// remembered, because a local network later in the list outranks it.
NetworkReachability ReachabilityFromInterfaces(const std::vector<NetInterface>& list) {
    bool carrier = false;
    for (const auto& i : list) {
        if (!i.up || !i.running || i.loopback || !Routable(i.address)) continue;
        if (IsModem(i.name))
            carrier = true;
        else
            return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork
                   : NetworkReachability::NotReachable;
}

// Entries of other address families are kept with an empty address, which Routable rejects. If
// getifaddrs fails the list is empty, and reachability becomes NotReachable.
std::vector<NetInterface> ListNetInterfaces() {
    std::vector<NetInterface> out;
    ifaddrs* head = nullptr;
    if (getifaddrs(&head) != 0) return out;
    for (ifaddrs* a = head; a; a = a->ifa_next) {
        NetInterface n;
        n.name = a->ifa_name ? a->ifa_name : "";
        n.up = (a->ifa_flags & IFF_UP) != 0;
        n.running = (a->ifa_flags & IFF_RUNNING) != 0;
        n.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        char buf[INET6_ADDRSTRLEN] = {};
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET) {
            auto* sin = reinterpret_cast<sockaddr_in*>(a->ifa_addr);
            if (inet_ntop(AF_INET, &sin->sin_addr, buf, sizeof buf)) n.address = buf;
        } else if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET6) {
            auto* sin6 = reinterpret_cast<sockaddr_in6*>(a->ifa_addr);
            if (inet_ntop(AF_INET6, &sin6->sin6_addr, buf, sizeof buf)) n.address = buf;
        }
        out.push_back(std::move(n));
    }
    // The names and addresses were copied into strings above, so nothing in out points into the
    // list being freed.
    freeifaddrs(head);
    return out;
}

HostDeviceProvider::HostDeviceProvider() {
    struct sysinfo si {};
    if (sysinfo(&si) == 0 && si.totalram > 0) {
        // totalram counts blocks of mem_unit bytes, and a unit of 0 is taken as 1. The product is
        // formed in double so that it can't overflow a 32-bit unsigned long.
        double bytes = static_cast<double>(si.totalram) * (si.mem_unit ? si.mem_unit : 1);
        memoryMb_ = static_cast<int>(bytes / (1024.0 * 1024.0));
    } else {
        memoryMb_ = ParseMemTotalMb(ReadSmallFile("/proc/meminfo"));
    }

    CpuInfo cpu = ParseCpuInfo(ReadSmallFile("/proc/cpuinfo"));
    cpuModel_ = cpu.model;
    // The count of online processors comes first, then the entries in /proc/cpuinfo.
    // hardware_concurrency may return 0, so the last resort is raised to 1.
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0)
        cpuCount_ = static_cast<int>(online);
    else if (cpu.count > 0)
        cpuCount_ = cpu.count;
    else
        cpuCount_ = std::max(1u, std::thread::hardware_concurrency());

    // The rated maximum is the steady figure; "cpu MHz" moves with the load.
    double khz = 0;
    if (ParseNumber(Trim(ReadSmallFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")),
                    khz) &&
        khz > 0)
        cpuMhz_ = static_cast<int>(std::lround(khz / 1000.0));
    else
        cpuMhz_ = cpu.mhz;

    model_ = ChooseDeviceModel(ReadSmallFile("/sys/class/dmi/id/sys_vendor"),
                               ReadSmallFile("/sys/class/dmi/id/product_name"), cpu.model);
}

HostDeviceProvider::~HostDeviceProvider() {
    ReapChildren();
}

NetworkReachability HostDeviceProvider::internetReachability() {
    return ReachabilityFromInterfaces(ListNetInterfaces());
}

void HostDeviceProvider::ReapChildren() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        // WNOHANG makes this return at once: 0 while the child still runs, its id once it has
        // exited, -1 on an error such as no such child. Both nonzero results drop the entry, and
        // neither OpenURL nor the destructor waits for a running opener.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

// True means the opener was started, not that the link was shown. Children that finished since the
// last call are collected first, so they don't pile up as zombies.
bool HostDeviceProvider::OpenURL(const std::string& url) {
    ReapChildren();
    // The link is one argument of the program, never part of a command line.
    std::string prog = "xdg-open";
    // The argument array must end with a null pointer. It points into prog and url, which both
    // outlive the spawn call.
    std::vector<char*> argv = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    children_.push_back(pid);
    return true;
}

}  // namespace kb
