/*
 * Turns a written level description into the prefab of a playable level, or into one message
 * naming the member that is wrong. Generate reads the world's roads, lays the route along them as
 * a lane and places everything by its distance in metres along that lane. Objects pass through one
 * list of Placed records: read, checked for spacing, sorted, named, then built into nodes. Stops,
 * stands, stations and the finish form a chain in which each stage refers to the next one's Point,
 * so the sorting and naming must be finished before any node is built.
 */
#include "level/LevelDescription.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "platform/assets.h"
#include "platform/object.h"
#include "world/LevelRoute.h"
#include "world/RoadNetwork.h"
#include "world/RouteCinematics.h"
#include "world/RouteLooks.h"
#include "world/WorldBuilder.h"

namespace kb {

namespace {

namespace looks = route_looks;

// "640" for whole metres, "12.5" otherwise.
std::string Metres(double v) {
    // A value within 0.05 of a whole number prints as whole, so 24.97 gives 25 and not 25.0.
    // snprintf cuts a very long number to the buffer instead of running past it.
    char buf[32];
    if (std::fabs(v - std::round(v)) < 0.05)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

json V(Vec3 v) {
    return json::array({ShortestFloat(v.x), ShortestFloat(v.y), ShortestFloat(v.z)});
}

// What one list of the description may hold.
struct ListKind {
    const char* list;  // "stops"
    const char* kind;  // "stop"
    const char* name;  // "Stop"
    bool chain;        // a stage of the stop / stand / station / finish chain
    std::set<std::string> members;
};

// The kind strings are compared again in ReadLists and BuildObject, so a new kind needs a row here
// and a branch there. The name plus a number becomes the object's id, such as Stop0. The finish
// has no row because a level has exactly one, which Generate reads itself.
const ListKind kLists[] = {
    {"stops", "stop", "Stop", true, {"at", "passengers"}},
    {"stands", "stand", "Stand", true, {"at", "passengers"}},
    {"stations", "station", "Station", true, {"at"}},
    {"checkpoints", "checkpoint", "Checkpoint", false, {"at"}},
    {"coins", "coin", "Coin", false, {"from", "to", "count", "offset"}},
    {"hurdles", "hurdle", "Hurdle", false, {"at", "kind", "offset"}},
    {"speedLimits", "speedlimit", "SpeedLimit", false, {"at"}},
};

// One object on the route, before it is written out.
struct Placed {
    // where is the place in the description, such as stops[1], and serves the error messages; id
    // is given only after sorting and serves the references in the prefab.
    std::string kind, id, where;
    float at = 0, offset = 0;
    int passengers = 3;
    std::string hurdle;
    int index = 0;  // within its kind, for names
    bool chain = false;
};

// "stops[1].at", or "spawn" for a member of the description itself.
std::string Path(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
}

// Reads numbers out of the description against one route: its length and the spawn distance are
// the limits that Along applies. Its methods return false after setting err, so callers can stop
// at the first mistake and pass the message up unchanged.
class Reader {
  public:
    Reader(float length, float spawn) : length_(length), spawn_(spawn) {}

    bool Number(const json& o, const std::string& key, const std::string& where, bool required,
                double fallback, double& out, std::string& err) const {
        const std::string at = Path(where, key);
        // A missing member is an error only when required; otherwise the fallback is taken. A
        // member that is present must always be a finite number, even when it is optional.
        if (!o.contains(key)) {
            if (required) return Fail(err, at + ": missing");
            out = fallback;
            return true;
        }
        if (!o[key].is_number() || !std::isfinite(o[key].get<double>()))
            return Fail(err, at + ": expected a number");
        out = o[key].get<double>();
        return true;
    }
    // A distance along the route, ahead of the spawn point and on the route.
    bool Along(const json& o, const std::string& key, const std::string& where, double ahead,
               double& out, std::string& err) const {
        if (!Number(o, key, where, true, 0, out, err)) return false;
        std::string at = Path(where, key) + ": " + Metres(out) + " m ";
        if (out > length_)
            return Fail(err, at + "is past the end of the " + Metres(length_) + " m route");
        // With the spawn at 20 m and ahead at 15, a distance of 34 m is refused and 35 m is
        // accepted. The end of the route itself still counts as on the route.
        if (out < spawn_ + ahead)
            return Fail(err, at + "is not ahead of the spawn point at " + Metres(spawn_) + " m");
        return true;
    }
    static bool Fail(std::string& err, const std::string& why) {
        err = why;
        return false;
    }

  private:
    float length_, spawn_;
};

bool CheckMembers(const json& o, const std::string& where, const std::set<std::string>& allowed,
                  const std::string& what, std::string& err) {
    // Unknown members are refused rather than skipped, so a misspelt name is reported instead of
    // quietly leaving a default in force.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!allowed.count(it.key()))
            return Reader::Fail(err, Path(where, it.key()) + ": not a part of " + what);
    return true;
}

bool ReadLists(const json& d, const Reader& rd, float length, std::vector<Placed>& out,
               std::string& err) {
    for (const ListKind& lk : kLists) {
        // A list that is absent is simply empty; one that is present must be correct throughout.
        if (!d.contains(lk.list)) continue;
        const json& list = d[lk.list];
        if (!list.is_array()) return Reader::Fail(err, std::string(lk.list) + ": expected a list");
        for (size_t i = 0; i < list.size(); ++i) {
            std::string where = std::string(lk.list) + "[" + std::to_string(i) + "]";
            const json& o = list[i];
            if (!o.is_object()) return Reader::Fail(err, where + ": expected an object");
            if (!CheckMembers(o, where, lk.members, std::string("a ") + lk.kind, err)) return false;
            Placed p;
            p.kind = lk.kind;
            p.where = where;
            p.chain = lk.chain;
            double v = 0;
            // One coin entry describes a row and becomes several Placed records, one for each
            // coin.
            if (p.kind == "coin") {
                double from = 0, to = 0, count = 0, offset = 0;
                if (!rd.Along(o, "from", where, 5, from, err) ||
                    !rd.Along(o, "to", where, 5, to, err))
                    return false;
                if (to < from)
                    return Reader::Fail(err, where + ".to: " + Metres(to) + " m comes before its " +
                                                 "start at " + Metres(from) + " m");
                // By default the coins stand about 8 m apart with one at each end: from 100 to 140
                // m gives floor(40 / 8) + 1 = 6 coins. A row of 480 m or more would come to over
                // 60 this way, so it needs its own count.
                if (!rd.Number(o, "count", where, false, std::floor((to - from) / 8) + 1, count,
                               err) ||
                    !rd.Number(o, "offset", where, false, 0, offset, err))
                    return false;
                // The range is tested before the conversion to int below, so that conversion
                // always has a value that fits.
                if (count < 1 || count > 60 || count != std::floor(count))
                    return Reader::Fail(err, where + ".count: " + Metres(count) +
                                                 " is not a whole number of coins from 1 to 60");
                if (std::fabs(offset) > 1.5)
                    return Reader::Fail(err, where + ".offset: " + Metres(offset) +
                                                 " m leaves the lane (at most 1.5 m)");
                int n = static_cast<int>(count);
                for (int k = 0; k < n; ++k) {
                    Placed c = p;
                    // Spreads the coins evenly with both ends included: for 6 coins from 100 to
                    // 140 m, k = 2 gives 100 + 40 * 2 / 5 = 116. A single coin stands at the
                    // start, which also avoids dividing by zero.
                    c.at = static_cast<float>(n == 1 ? from : from + (to - from) * k / (n - 1));
                    c.offset = static_cast<float>(offset);
                    out.push_back(c);
                }
                // The coins are already in the list, and they have no "at" for the code below to
                // read.
                continue;
            }
            // Stages must lie at least 15 m past the spawn point, other objects 5 m.
            if (!rd.Along(o, "at", where, p.chain ? 15 : 5, v, err)) return false;
            p.at = static_cast<float>(v);
            if (p.chain && v + 9 > length)
                return Reader::Fail(err, where + ".at: " + Metres(v) + " m leaves no room for " +
                                             "the bus before the end of the " + Metres(length) +
                                             " m route");
            // Only stops and stands get this far with the member, since CheckMembers refuses it
            // elsewhere. Without it the 3 from Placed stands. The number must be written as an
            // integer, so 3.0 is refused.
            if (o.contains("passengers")) {
                const json& n = o["passengers"];
                if (!n.is_number_integer() || n.get<int>() < 1 || n.get<int>() > 6)
                    return Reader::Fail(err, where + ".passengers: expected 1 to 6 passengers");
                p.passengers = n.get<int>();
            }
            if (p.kind == "hurdle") {
                p.hurdle = o.value("kind", std::string("cones"));
                if (o.contains("kind") && !o["kind"].is_string())
                    return Reader::Fail(err, where + ".kind: expected a name");
                if (p.hurdle != "cones" && p.hurdle != "barrier" && p.hurdle != "roadworks")
                    return Reader::Fail(err, where + ".kind: '" + p.hurdle +
                                                 "' is none of cones, barrier, roadworks");
                double offset = 0;
                if (!rd.Number(o, "offset", where, false, 0, offset, err)) return false;
                if (std::fabs(offset) > 3)
                    return Reader::Fail(err, where + ".offset: " + Metres(offset) +
                                                 " m leaves the road (at most 3 m)");
                p.offset = static_cast<float>(offset);
            }
            out.push_back(p);
        }
    }
    return true;
}

// Stages need room between them, the finish comes last, hurdles keep clear of stages.
bool CheckSpacing(const std::vector<Placed>& all, std::string& err) {
    // Holds pointers into the caller's list, so that list must not change while this runs. Sorting
    // the pointers leaves the list itself in its reading order.
    std::vector<const Placed*> chain;
    for (const Placed& p : all)
        if (p.chain) chain.push_back(&p);
    std::stable_sort(chain.begin(), chain.end(),
                     [](const Placed* a, const Placed* b) { return a->at < b->at; });
    // Generate adds the finish after all the lists and the sort is stable, so a stop at the same
    // distance as the finish sorts before it. That case passes here and is caught by the 25 m rule
    // below.
    if (!chain.empty() && chain.back()->kind != "finish")
        for (const Placed* c : chain)
            if (c->kind == "finish")
                return Reader::Fail(err, "finish.at: " + Metres(c->at) + " m comes before " +
                                             chain.back()->where + " at " +
                                             Metres(chain.back()->at) + " m");
    // Comparing neighbours is enough once the chain is sorted. Stages at 100 and 124 m are
    // refused, at 100 and 125 m accepted.
    for (size_t i = 1; i < chain.size(); ++i)
        if (chain[i]->at - chain[i - 1]->at < 25)
            return Reader::Fail(err, chain[i]->where + ".at: " + Metres(chain[i]->at) +
                                         " m is too close to " + chain[i - 1]->where + " at " +
                                         Metres(chain[i - 1]->at) +
                                         " m; stops, stands, stations and the finish need 25 m "
                                         "between them");
    for (const Placed& h : all) {
        if (h.kind != "hurdle") continue;
        // Measured in both directions, before and after the stage; exactly 15 m is far enough.
        for (const Placed* c : chain)
            if (std::fabs(h.at - c->at) < 15)
                return Reader::Fail(err, h.where + ".at: " + Metres(h.at) +
                                             " m is within 15 m of " + c->where +
                                             "; keep hurdles clear of the stops, " +
                                             "stands, stations and the finish");
    }
    return true;
}

json PoseNode(const std::string& name, const LanePath& lane, float at, float offset) {
    LanePose p = lane.At(at);
    // The offset runs along the lane's right-hand direction, so a negative one moves the object to
    // the left.
    json n = looks::Node(name, p.position + p.right * offset, p.heading);
    // The node may come without a rotation; a zero one is written so that each node made here
    // carries the member.
    if (!n.contains("rotation")) n["rotation"] = V({0, 0, 0});
    return n;
}

// The people of a stop or stand: the look's waiting figures become
// passengers (a trigger body the ticket gates count, a path follower, the
// passenger component) wearing one of the people prefabs' looks, called in
// child order with staggered delays.
const int kPeopleLooks = 8;  // prefabs/people/0 .. 7

// Builds one passenger from a waiting figure, keeping only its name and position. boarding picks
// the component and the operation called on arrival: Passengers with sitstate at a stop,
// Droppassengers with standstate at a stand. The delay grows with the place in the group, so
// figures 0, 1 and 2 start at 0.3, 1.4 and 2.5 seconds.
json PassengerNode(const json& figure, int i, int look, bool boarding) {
    json n = {{"name", figure.value("name", "Passenger" + std::to_string(i))},
              {"tag", "Passenger"}};
    if (figure.contains("position")) n["position"] = figure["position"];
    n["rotation"] = V({0, 270, 0});
    json walker = {{"type", boarding ? "Passengers" : "Droppassengers"},
                   {"passengerActivetime", ShortestFloat(0.3f + 1.1f * static_cast<float>(i))}};
    n["components"] =
        json::array({{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                     {{"type", "CapsuleCollider"},
                      {"isTrigger", true},
                      {"radius", 0.25f},
                      {"height", 1.7f},
                      {"center", V({0, 0.85f, 0})}},
                     {{"type", "SplineFollower"},
                      {"speed", 1.4f},
                      {"arriveOperation", boarding ? "sitstate" : "standstate"}},
                     walker});
    // The double remainder keeps the prefab number within 0 to 7 even for a negative look: 9
    // becomes 1 and -1 becomes 7.
    n["children"] = json::array(
        {{{"name", "Figure"},
          {"prefab", "prefabs/people/" +
                         std::to_string(((look % kPeopleLooks) + kPeopleLooks) % kPeopleLooks)}}});
    return n;
}

// Turns the group named `group` among `kids` into passengers; gives it `id`.
void MakePassengers(json& kids, const std::string& group, const std::string& id, int variant,
                    bool boarding) {
    for (json& g : kids) {
        if (g.value("name", "") != group) continue;
        // The stage's component refers to the group by this id, so it is set even when the group
        // turns out to have no children.
        g["id"] = id;
        g["tag"] = "Passenger";
        if (!g.contains("children")) return;
        json people = json::array();
        int i = 0;
        for (const json& f : g["children"]) {
            // Each stop or stand starts three looks further on, so neighbours differ: the one with
            // index 3 begins at 9 and, with three people, wears looks 1, 2 and 3.
            people.push_back(PassengerNode(f, i, variant * 3 + i, boarding));
            ++i;
        }
        g["children"] = people;
        return;
    }
}

json Ref(const std::string& id) {
    // An empty id is written as null, which is how a stage with nothing after it says so.
    return id.empty() ? json(nullptr) : json{{"ref", id}};
}

// The object, with its look and, for stages, the Point that is its trigger.
// Stops, stands and stations carry their own components on the Point
// (pickupPoints, EndStand, RefuelingController), which move the chain on.
json BuildObject(const Placed& p, const LanePath& lane, const std::string& nextId,
                 bool firstStage) {
    // Distance from the lane's line to the kerb at this spot; most of the looks below are built to
    // this width.
    float kerb = Distance(lane.KerbPointAt(p.at), lane.PointAt(p.at));
    json n = PoseNode(p.id, lane, p.at, p.offset);
    n["id"] = p.id;
    json point = looks::Node("Point", {0, 0, 0});
    const std::string pointId = p.id + ".point", markerId = p.id + ".marker";
    point["id"] = pointId;
    // Only the first stage's Point starts active. The others stay off until the stage before them
    // hands on, so the stages have to be met in order.
    if (!firstStage) point["active"] = false;
    json pointComps = json::array();
    auto marker = [&](float length, float z) {
        json m = looks::Marker(length);
        m["id"] = markerId;
        // A z of 0 keeps the position the marker came with.
        if (z != 0) m["position"][2] = z;
        point["children"] = json::array({m});
    };
    if (p.kind == "stop") {
        n["children"] = looks::StopLook(kerb, p.passengers, p.index);
        MakePassengers(n["children"], "Passengers", p.id + ".passengers", p.index, true);
        point["tag"] = "stand";
        // The bus halts as its front enters, 2 m short of the shelter, so the
        // door stops beside the waiting people; the bay is marked behind.
        pointComps.push_back(looks::Trigger({0, 2, 6}, {3.6f, 4, 16}));
        pointComps.push_back({{"type", "pickupPoints"},
                              {"StandPasengers", Ref(p.id + ".passengers")},
                              {"ParkingpointAnimated", Ref(markerId)},
                              {"currentpoint", Ref(pointId)},
                              {"nextpoint", Ref(nextId)}});
        marker(13, -8);
    } else if (p.kind == "stand") {
        n["children"] = looks::StandLook(kerb, p.passengers, p.index);
        MakePassengers(n["children"], "DropPassengers", p.id + ".drop", p.index, false);
        point["tag"] = "stand";
        // Centred on the Point, these 16 m reach from 8 m before it to 8 m past it; the stop's
        // trigger, centred 6 m ahead, begins only 2 m before.
        pointComps.push_back(looks::Trigger({0, 2, 0}, {3.6f, 4, 16}));
        // The final stand (only the finish after it) ends the level; it
        // shows the finish only when nobody gets off there.
        bool goesOn = !nextId.empty() && nextId != "Finish.point";
        // At most one of nextpoint and finishpoint is set. The test compares with the literal id
        // Finish.point, so it depends on Generate naming the finish "Finish" without a number.
        pointComps.push_back({{"type", "EndStand"},
                              {"pasngerdrop", Ref(p.id + ".drop")},
                              {"Parkingpoint", Ref(markerId)},
                              {"currentpoint", Ref(pointId)},
                              {"nextpoint", Ref(goesOn ? nextId : "")},
                              {"finishpoint", Ref(goesOn ? "" : nextId)}});
        marker(14, 0);
    } else if (p.kind == "station") {
        n["children"] = looks::StationLook(kerb);
        pointComps.push_back(looks::Trigger({0, 2, 0}, {3.6f, 4, 14}));
        pointComps.push_back({{"type", "RefuelingController"},
                              {"Fuelpoint", Ref(markerId)},
                              {"NextStop", Ref(nextId)}});
        marker(12, 0);
    } else if (p.kind == "finish") {
        n["children"] = looks::FinishLook(kerb);
        point["tag"] = "Finish";
        pointComps.push_back(looks::Trigger({0, 2, 0}, {3.6f, 4, 10}));
        // This marker gets no id, as no component here refers to it.
        point["children"] = json::array({looks::Marker(9)});
    } else if (p.kind == "checkpoint") {
        n["tag"] = "checkpoint";
        // The gate spans more than the bus's own lane: with a kerb distance of 3.5 it is 15 m wide
        // around x = -3.5, covering -11 to 4.
        n["components"] = json::array({looks::Trigger({-kerb, 2.5f, 0}, {4 * kerb + 1, 5, 3})});
        n["children"] = looks::CheckpointLook(kerb);
    } else if (p.kind == "coin") {
        // Replaces the height from PoseNode, so the coin hangs 1.3 m above the lane at its own
        // spot.
        n["position"][1] = ShortestFloat(lane.PointAt(p.at).y + 1.3f);
        n["tag"] = "Coins";
        n["components"] =
            json::array({{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 1.1f}},
                         {{"type", "RotateAlways"}, {"speed", 3}, {"yRotation", true}}});
        n["children"] = looks::CoinLook();
    } else if (p.kind == "hurdle") {
        n["tag"] = "hurdle";
        n["children"] = looks::HurdleLook(p.hurdle);
    } else if (p.kind == "speedlimit") {
        n["children"] = looks::SpeedSignLook(kerb);
    }
    if (p.chain) {
        // The way from the stage to the bus, drawn while the stage is the next one.
        for (const json& c : route_scenes::GuideLine()) pointComps.push_back(c);
        point["components"] = pointComps;
        // The node takes a copy of point, so point must be complete by now; anything added to it
        // afterwards would be lost. For objects outside the chain the Point is dropped.
        n["children"].push_back(point);
    }
    return n;
}

}  // namespace

// Checks the description from the outside in, since each step needs the one before: the world
// gives the roads, the roads the lane, and the lane the length that limits all distances. Returns
// false at the first mistake with err set. prefab is assigned only at the very end, so a failed
// description leaves it as it was.
bool LevelDescription::Generate(const std::string&, const json& d, json& prefab, std::string& err) {
    static const std::set<std::string> members = {
        "kind",    "world",       "route",    "spawn",       "objective",
        "stops",   "stands",      "stations", "checkpoints", "coins",
        "hurdles", "speedLimits", "finish",   "flybys",      "cutscenes"};
    if (!CheckMembers(d, "", members, "a level description", err)) return false;
    if (!d.contains("world") || !d["world"].is_string())
        return Reader::Fail(err, "world: expected \"city\" or \"offroad\"");
    std::string world = d["world"].get<std::string>();
    if (world != "city" && world != "offroad")
        return Reader::Fail(err, "world: '" + world + "' is neither city nor offroad");
    auto* env = Resources::Load<GameObject>("prefabs/env/" + world);
    WorldBuilder* builder = env ? env->GetComponent<WorldBuilder>() : nullptr;
    RoadNetwork net;
    // The message is put together before Fail stores it, so the reason left in err by Network is
    // kept inside it.
    if (!builder || !builder->Network(net, err))
        return Reader::Fail(err, "world: the " + world + " world's roads could not be read" +
                                     (err.empty() ? "" : " (" + err + ")"));

    if (!d.contains("route") || !d["route"].is_array())
        return Reader::Fail(err, "route: expected a list of junctions");
    std::vector<std::string> route;
    for (size_t i = 0; i < d["route"].size(); ++i) {
        if (!d["route"][i].is_string())
            return Reader::Fail(err, "route[" + std::to_string(i) + "]: expected a junction name");
        route.push_back(d["route"][i].get<std::string>());
    }
    LanePath lane;
    // The junction names are checked only for being text above; whether they form a route is for
    // MakeRoute to decide, and the message is then its own.
    if (!net.MakeRoute(route, lane, err)) return false;
    const float length = lane.length();

    double spawn = 0;
    // A reader for the spawn itself, which is not known yet. Only Number is called on it, and that
    // uses neither the length nor the spawn.
    Reader none(length, 0);
    if (!none.Number(d, "spawn", "", true, 0, spawn, err)) return false;
    // On a 600 m route the spawn may lie anywhere from 0 to 560 m.
    if (spawn < 0 || spawn + 40 > length)
        return Reader::Fail(err, "spawn: " + Metres(spawn) + " m leaves less than 40 m of the " +
                                     Metres(length) + " m route ahead");
    if (!d.contains("objective") || !d["objective"].is_string() ||
        d["objective"].get<std::string>().empty())
        return Reader::Fail(err, "objective: expected the objective text");

    Reader rd(length, static_cast<float>(spawn));
    std::vector<Placed> all;
    if (!ReadLists(d, rd, length, all, err)) return false;
    if (!d.contains("finish") || !d["finish"].is_object())
        return Reader::Fail(err, "finish: a level needs a finish {\"at\": metres}");
    if (!CheckMembers(d["finish"], "finish", {"at"}, "the finish", err)) return false;
    Placed fin;
    fin.kind = "finish";
    fin.where = "finish";
    fin.chain = true;
    double fat = 0;
    if (!rd.Along(d["finish"], "at", "finish", 15, fat, err)) return false;
    // On a 600 m route the finish can stand at 594 m at the latest, and by the 25 m rule the stage
    // before it at 569 m.
    if (fat + 6 > length)
        return Reader::Fail(err, "finish.at: " + Metres(fat) + " m leaves no room for the bus " +
                                     "before the end of the " + Metres(length) + " m route");
    fin.at = static_cast<float>(fat);
    // Added after the lists on purpose: CheckSpacing relies on this order when a stage and the
    // finish share a distance.
    all.push_back(fin);
    if (!CheckSpacing(all, err)) return false;

    // In the order the bus meets them; names and ids numbered within a kind.
    std::stable_sort(all.begin(), all.end(),
                     [](const Placed& a, const Placed& b) { return a.at < b.at; });
    std::map<std::string, int> counts;
    for (Placed& p : all) {
        // A new kind starts at 0 in the map. Numbers follow the road and not the description, so
        // if stops[1] lies before stops[0] it becomes Stop0.
        p.index = counts[p.kind]++;
        std::string name = p.kind == "finish" ? "Finish" : "";
        for (const ListKind& lk : kLists)
            if (p.kind == lk.kind) name = lk.name + std::to_string(p.index);
        p.id = name;
    }
    // Positions of the chain's stages within the sorted list, so neighbours here are neighbours in
    // the chain even with coins or hurdles between them.
    std::vector<size_t> stages;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].chain) stages.push_back(i);

    json routeKids = json::array(), refs = json::array(), kinds = json::array(),
         distances = json::array();
    for (size_t i = 0; i < all.size(); ++i) {
        std::string next;
        bool first = false;
        // For Stop0, Coin0, Finish the stages are 0 and 2: Stop0 is first and gets Finish.point as
        // its next, while the coin and the finish get an empty next.
        for (size_t k = 0; k < stages.size(); ++k)
            if (stages[k] == i) {
                first = k == 0;
                if (k + 1 < stages.size()) next = all[stages[k + 1]].id + ".point";
            }
        routeKids.push_back(BuildObject(all[i], lane, next, first));
        // refs, kinds and distances belong together by position, so each object must add exactly
        // one entry to all three.
        refs.push_back({{"ref", all[i].id}});
        kinds.push_back(all[i].kind);
        distances.push_back(ShortestFloat(all[i].at));
    }

    // The scripted views: a fly-by or a cutscene where the bus crosses a line.
    for (const char* list : {"flybys", "cutscenes"}) {
        if (!d.contains(list)) continue;
        if (!d[list].is_array()) return Reader::Fail(err, std::string(list) + ": expected a list");
        // Views are numbered in the order they are written, not along the road. They are left out
        // of refs, kinds and distances and take no part in the spacing rules.
        for (size_t i = 0; i < d[list].size(); ++i) {
            const std::string where = std::string(list) + "[" + std::to_string(i) + "]";
            const json& o = d[list][i];
            if (!o.is_object()) return Reader::Fail(err, where + ": expected an object");
            if (!CheckMembers(o, where, {"at"}, "a scripted view", err)) return false;
            double at = 0;
            if (!rd.Along(o, "at", where, 15, at, err)) return false;
            const int k = static_cast<int>(i);
            const float a = static_cast<float>(at);
            // The first letter tells the two lists apart, so a further list starting with f would
            // be taken for fly-bys.
            routeKids.push_back(list[0] == 'f' ? route_scenes::Flyby(k, lane, a)
                                               : route_scenes::Cutscene(k, lane, a));
        }
    }

    LanePose sp = lane.At(static_cast<float>(spawn));
    // Raised 5 cm above the lane. The id set below is the one that LevelHandler's
    // vehicleSpawnPoint refers to.
    json spawnNode = looks::Node("SpawnPoint", sp.position + Vec3{0, 0.05f, 0}, sp.heading);
    spawnNode["id"] = "spawn";
    json points = json::array(), headings = json::array(), kerbs = json::array();
    // One loop fills three lists that are matched by position; it relies on the lane holding a
    // heading and a kerb offset for each point.
    for (size_t i = 0; i < lane.points().size(); ++i) {
        points.push_back(V(lane.points()[i]));
        headings.push_back(ShortestFloat(lane.headings()[i]));
        kerbs.push_back(ShortestFloat(lane.kerbOffsets()[i]));
    }
    json routeComp = {{"type", "LevelRoute"},
                      {"world", world},
                      {"junctions", route},
                      {"points", points},
                      {"headings", headings},
                      {"kerbOffsets", kerbs},
                      {"spawnDistance", ShortestFloat(static_cast<float>(spawn))},
                      {"objects", refs},
                      {"kinds", kinds},
                      {"distances", distances},
                      {"objective", d["objective"]}};
    json root = {
        {"name", "Level"},
        {"components",
         json::array(
             {{{"type", "LevelHandler"}, {"vehicleSpawnPoint", {{"ref", "spawn"}}}}, routeComp})},
        {"children", json::array({spawnNode, {{"name", "Route"}, {"children", routeKids}}})}};
    prefab = {{"object", root}};
    return true;
}

namespace {
// Registers the generator under "level" while the program's statics are set up, so nothing has to
// call it. The comma expression only provides a value to initialise the constant with.
[[maybe_unused]] const bool kRegistered =
    (RegisterTemplateGenerator("level", &LevelDescription::Generate), true);
}  // namespace

}  // namespace kb
