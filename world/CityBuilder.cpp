/*
 * Turns the list of block records into filled ground. The pavement width goes to the road style,
 * river rectangles are handed out as holes in the ground, and Fill then walks the blocks in order.
 * Each block is resolved to a rectangle by AreaOf, stamped with the seed and its index, and passed
 * to the filler its kind names. A block that can't be resolved, or whose kind is unknown, is
 * logged and skipped, so one bad record does not stop the rest.
 */
#include "world/CityBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "world/CityBlocks.h"
#include "world/RoadLayer.h"
#include "world/WorldParts.h"

namespace kb {

KB_REFLECT(BlockFill) {
    t.field("from", &BlockFill::from)
        .field("to", &BlockFill::to)
        .field("min", &BlockFill::min)
        .field("max", &BlockFill::max)
        .field("fill", &BlockFill::fill)
        .field("edges", &BlockFill::edges)
        .field("station", &BlockFill::station);
}

KB_REFLECT(CityBuilder) {
    t.field("blocks", &CityBuilder::blocks).field("pavementWidth", &CityBuilder::pavementWidth);
}

namespace {

// The junction at a position, or null.
const RoadJunction* JunctionAt(const RoadNetwork& net, float x, float z) {
    // Each axis has its own half unit of tolerance, so corners that do not line up exactly still
    // match. Height is ignored and the first match wins.
    for (const RoadJunction& j : net.junctions())
        if (std::fabs(j.position.x - x) < 0.5f && std::fabs(j.position.z - z) < 0.5f) return &j;
    return nullptr;
}

// How far a block keeps from the line between two corners: the road's half
// width and its pavement, or a little when no road runs there.
float Margin(const RoadNetwork& net, const RoadJunction* a, const RoadJunction* b, float pave) {
    if (!a || !b) return 2;
    const RoadLink* r = net.RoadBetween(a->id, b->id);
    // A road 8 wide with a pavement of 4 keeps the block 8 from the road's centre line.
    return r ? r->width * 0.5f + pave : 2;
}

// The block's rectangle inside its streets; false with `err` when its corners
// are unknown or enclose nothing.
bool AreaOf(const BlockFill& b, const RoadNetwork& net, float pave, BlockArea& out,
            std::string& err) {
    // One name alone is enough to take the junction branch. Here the corners may come in either
    // order, as each axis is sorted; the y of a Vec2 holds world z.
    if (b.from.empty() && b.to.empty()) {
        out.lo = {std::min(b.min.x, b.max.x), std::min(b.min.y, b.max.y)};
        out.hi = {std::max(b.min.x, b.max.x), std::max(b.min.y, b.max.y)};
        out.edges = b.edges;
    } else {
        const RoadJunction* a = net.FindJunction(b.from);
        const RoadJunction* c = net.FindJunction(b.to);
        if (!a || !c) {
            // When both names are unknown, "from" is the one reported.
            err = "no junction '" + (a ? b.to : b.from) + "'";
            return false;
        }
        float x0 = std::min(a->position.x, c->position.x),
              x1 = std::max(a->position.x, c->position.x);
        float z0 = std::min(a->position.z, c->position.z),
              z1 = std::max(a->position.z, c->position.z);
        const RoadJunction* sw = JunctionAt(net, x0, z0);
        const RoadJunction* se = JunctionAt(net, x1, z0);
        const RoadJunction* nw = JunctionAt(net, x0, z1);
        const RoadJunction* ne = JunctionAt(net, x1, z1);
        // Each side is drawn in by its own street. Corners 100 by 60 apart with a margin of 8 all
        // round leave 84 by 44.
        out.lo = {x0 + Margin(net, sw, nw, pave), z0 + Margin(net, sw, se, pave)};
        out.hi = {x1 - Margin(net, se, ne, pave), z1 - Margin(net, nw, ne, pave)};
        out.edges = b.edges;
    }
    // This also catches margins that eat up the whole block, where hi falls below lo and the size
    // is negative.
    if (out.hi.x - out.lo.x < 8 || out.hi.y - out.lo.y < 8) {
        err = "the block is too small to fill";
        return false;
    }
    out.station = b.station;
    return true;
}

}  // namespace

RoadStyle CityBuilder::Style() const {
    RoadStyle s;
    s.pavement = pavementWidth;
    return s;
}

std::vector<std::pair<Vec2, Vec2>> CityBuilder::GroundHoles() const {
    std::vector<std::pair<Vec2, Vec2>> holes;
    // The corners are sorted just as in AreaOf, so for a river given by its rectangle the hole and
    // the water cover the same ground.
    for (const BlockFill& b : blocks)
        if (b.fill == "river" && b.from.empty())
            holes.push_back({{std::min(b.min.x, b.max.x), std::min(b.min.y, b.max.y)},
                             {std::max(b.min.x, b.max.x), std::max(b.min.y, b.max.y)}});
    return holes;
}

void CityBuilder::Fill(WorldParts& parts, const RoadNetwork& net, unsigned seed) {
    for (size_t i = 0; i < blocks.size(); ++i) {
        const BlockFill& b = blocks[i];
        BlockArea a;
        std::string err;
        if (!AreaOf(b, net, pavementWidth, a, err)) {
            Debug::Log("City '" + gameObject()->name() + "': blocks[" + std::to_string(i) +
                       "]: " + err);
            continue;
        }
        // The fillers draw their variety from the seed and the index, so moving a block within the
        // list changes how it looks.
        a.seed = seed;
        a.index = static_cast<int>(i);
        if (b.fill == "towers")
            FillTowers(parts, a);
        else if (b.fill == "park")
            FillPark(parts, a);
        else if (b.fill == "plaza")
            FillPlaza(parts, a);
        else if (b.fill == "riverside")
            FillRiverside(parts, a);
        else if (b.fill == "river")
            FillRiver(parts, a, net);
        else if (b.fill == "flats" || b.fill == "shops" || b.fill == "houses")
            FillPerimeter(parts, a, b.fill);
        else
            Debug::Log("City '" + gameObject()->name() + "': blocks[" + std::to_string(i) +
                       "]: unknown fill '" + b.fill + "'");
    }
}

}  // namespace kb
