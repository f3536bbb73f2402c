// draw_nets: writes the net of every output mode that has a stored solid as
// an SVG picture, for a person to look at.
//
//   build/tools/draw_nets DIR [MODE...]
//
// Each DIR/mode-NNN.svg shows the net as the job set-up's UpdateNetIfChanged
// leaves it in a square frame (aspect 1, no tabs): faces outlined and
// numbered, the connected pieces in their own colours, the boundary edges
// (those no other face shares) drawn thick, y growing downwards as in the
// picture. Without modes it draws every mode whose solid is stored.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "polyhedra/net_builder.h"
#include "polyhedra/net_model.h"
#include "polyhedra/solid_catalogue.h"
#include "projections/mode_names.h"

namespace {

// Draws nets by passing one NetModel through DrawMode for each requested mode: the model is filled
// for the mode, its faces are grouped by Pieces, and the SVG is written from the result. Both
// functions identify an edge by its two net vertex indices, smaller first, so two faces count as
// joined only if they use the same net vertices; equal coordinates are not enough. Piece numbers
// pick the colours from this table and start again at the first after twelve.
const char *const kPieceColours[] = {"#8dd3c7", "#ffffb3", "#bebada", "#fb8072",
                                     "#80b1d3", "#fdb462", "#b3de69", "#fccde5",
                                     "#d9d9d9", "#bc80bd", "#ccebc5", "#ffed6f"};

/* Pieces: faces joined where they share the two net vertices of an edge. */
std::vector<int32_t> Pieces(const NetModel *m, int32_t *count)
{
    // A union-find forest: parent leads from a face towards the root that stands for its piece,
    // and a face that is its own parent is a root.
    std::vector<int32_t> parent(m->netFaceCount);
    for (int32_t f = 0; f < m->netFaceCount; f++) parent[f] = f;
    // Follows the parents to the root and shortens the path on the way by pointing each visited
    // face at its grandparent.
    auto find = [&](int32_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    std::map<std::pair<int32_t, int32_t>, int32_t> seen;
    for (int32_t f = 0; f < m->netFaceCount; f++) {
        const NetFace &face = m->faces[f];
        for (int32_t k = 0; k < face.netCornerCount; k++) {
            // The modulo closes the outline: with four corners, k = 3 pairs the last corner with
            // corner 0.
            int32_t a = face.netCorner[k], b = face.netCorner[(k + 1) % face.netCornerCount];
            // Neighbouring faces may run along their common edge in opposite directions; ordering
            // the pair turns both 7-3 and 3-7 into 3-7.
            auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto it = seen.find(key);
            // The first face on an edge is remembered and later ones are joined to it. The join
            // links root to root; setting only the parent of f would tear it away from the faces
            // it was already joined with.
            if (it == seen.end())
                seen[key] = f;
            else
                parent[find(f)] = find(it->second);
        }
    }
    std::map<int32_t, int32_t> number;
    std::vector<int32_t> piece(m->netFaceCount);
    for (int32_t f = 0; f < m->netFaceCount; f++) {
        int32_t r = find(f);
        // Roots are arbitrary face indices, so they are renumbered from 0 in the order their
        // pieces first appear: roots 4, 4, 2 give pieces 0, 0, 1. Since C++17 the right side of
        // the assignment is evaluated first, so the size is taken before the new entry is added.
        if (!number.count(r)) number[r] = (int32_t)number.size();
        piece[f] = number[r];
    }
    *count = (int32_t)number.size();
    return piece;
}

bool DrawMode(int32_t mode, const std::string &dir, NetModel *m)
{
    int32_t solid = SolidIdForMode(mode);
    // Tested before the model is touched, so a mode without a stored solid leaves neither a
    // changed model nor a file.
    if (!IsStoredSolid(solid)) return false;
    InitNetModel(m);
    UpdateNetIfChanged(mode, m, 1.0f, 0.0f, kFitScale, 0.0f, kLayoutFull, 0, nullptr, 1);
    int32_t pieces = 0;
    std::vector<int32_t> piece = Pieces(m, &pieces);
    std::set<std::pair<int32_t, int32_t>> shared, all;
    for (int32_t f = 0; f < m->netFaceCount; f++) {
        const NetFace &face = m->faces[f];
        for (int32_t k = 0; k < face.netCornerCount; k++) {
            int32_t a = face.netCorner[k], b = face.netCorner[(k + 1) % face.netCornerCount];
            auto key = std::make_pair(std::min(a, b), std::max(a, b));
            // insert reports false when the edge is already there, so shared collects the edges
            // met at least twice. For faces 1-2-3 and 3-2-4 that is only 2-3; the other four edges
            // are boundary.
            if (!all.insert(key).second) shared.insert(key);
        }
    }
    char path[1024];
    // Modes are padded to three digits, so mode 7 becomes mode-007.svg and a listing sorts by
    // mode. A path too long for the buffer is cut off, not written past its end.
    std::snprintf(path, sizeof path, "%s/mode-%03d.svg", dir.c_str(), mode);
    FILE *out = std::fopen(path, "w");
    if (!out) {
        std::fprintf(stderr, "draw_nets: cannot write %s\n", path);
        return false;
    }
    // Net coordinates from 0 to 1 land on 40 to 840 in a page 880 wide. The page is 30 taller than
    // wide to make room for the caption below the frame.
    const double size = 800.0, pad = 40.0;
    auto X = [&](float x) { return pad + x * size; };
    auto Y = [&](float y) { return pad + y * size; };
    std::fprintf(out,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                 "viewBox=\"0 0 %.0f %.0f\">\n<rect width=\"100%%\" height=\"100%%\" "
                 "fill=\"white\"/>\n",
                 size + 2 * pad, size + 2 * pad + 30, size + 2 * pad, size + 2 * pad + 30);
    std::fprintf(out,
                 "<text x=\"%.0f\" y=\"%.0f\" font-family=\"sans-serif\" font-size=\"18\">mode %d "
                 "%s: solid %d, %d faces, %d pieces</text>\n",
                 pad, size + 2 * pad + 15, mode, OutputModeName(mode), solid, m->netFaceCount,
                 pieces);
    std::fprintf(out,
                 "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" "
                 "stroke=\"#cccccc\" stroke-dasharray=\"4 4\"/>\n",
                 pad, pad, size, size);
    for (int32_t f = 0; f < m->netFaceCount; f++) {
        const NetFace &face = m->faces[f];
        std::fprintf(out, "<polygon points=\"");
        // The number is placed at the mean of the corners, summed in page coordinates: corners at
        // x 40, 840 and 440 put it at 440.
        double cx = 0, cy = 0;
        for (int32_t k = 0; k < face.netCornerCount; k++) {
            const NetVertex &v = m->vertices[face.netCorner[k]];
            std::fprintf(out, "%.2f,%.2f ", X(v.x), Y(v.y));
            cx += X(v.x) / face.netCornerCount;
            cy += Y(v.y) / face.netCornerCount;
        }
        std::fprintf(out, "\" fill=\"%s\" stroke=\"#555555\" stroke-width=\"0.6\"/>\n",
                     kPieceColours[piece[f] % (sizeof kPieceColours / sizeof kPieceColours[0])]);
        std::fprintf(out,
                     "<text x=\"%.1f\" y=\"%.1f\" font-family=\"sans-serif\" font-size=\"%d\" "
                     "text-anchor=\"middle\" dominant-baseline=\"middle\">%d</text>\n",
                     cx, cy, m->netFaceCount > 60 ? 6 : 11, f);
    }
    // A second pass after all polygons, because SVG paints in document order and a later face's
    // fill would cover half of a thick line drawn earlier.
    for (int32_t f = 0; f < m->netFaceCount; f++) {
        const NetFace &face = m->faces[f];
        for (int32_t k = 0; k < face.netCornerCount; k++) {
            int32_t a = face.netCorner[k], b = face.netCorner[(k + 1) % face.netCornerCount];
            if (shared.count(std::make_pair(std::min(a, b), std::max(a, b)))) continue;
            const NetVertex &p = m->vertices[a], &q = m->vertices[b];
            std::fprintf(out,
                         "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#b2182b\" "
                         "stroke-width=\"2\"/>\n",
                         X(p.x), Y(p.y), X(q.x), Y(q.y));
        }
    }
    std::fprintf(out, "</svg>\n");
    std::fclose(out);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: draw_nets DIR [MODE...]\n");
        return 2;
    }
    std::string dir = argv[1];
    // The result is not looked at: an existing folder makes mkdir fail and is fine, and a folder
    // that could not be made shows up when DrawMode opens its file. Only the last level of the
    // path is created.
    mkdir(dir.c_str(), 0777);
    std::unique_ptr<NetModel> model(new NetModel);
    std::vector<int32_t> modes;
    for (int i = 2; i < argc; i++) modes.push_back(std::atoi(argv[i]));
    // Without modes the whole catalogue is tried, and rows that can't be drawn are passed over
    // silently; the message below is only for modes named on the command line.
    if (modes.empty())
        for (int32_t i = 0; i < SolidCatalogueRowCount(); i++)
            modes.push_back(SolidCatalogueRowAt(i)->mode);
    int32_t drawn = 0;
    for (int32_t mode : modes) {
        if (DrawMode(mode, dir, model.get()))
            drawn++;
        else if (argc > 2)
            std::fprintf(stderr, "draw_nets: mode %d has no stored solid\n", mode);
    }
    FreeNetModelTables(model.get());
    std::printf("%d nets drawn in %s\n", drawn, dir.c_str());
    // One drawn net is enough for exit code 0, even if other requested modes were not drawn.
    return drawn > 0 ? 0 : 1;
}
