/* The view rotation against ffmpeg's v360 filter: an equirectangular image
   whose pixels hold their own coordinates is turned by v360 (yaw =
   longitude, pitch = latitude, roll = -spin), and each output pixel must
   have come from the source position our rotation predicts. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "projections/angles.h"
#include "projections/view_rotation.h"
#include "tests/platform/test_support.h"

namespace {

// The raw files carry no header, so the writer, the ffmpeg command and the reader must all use
// this one size. At 2:1 a pixel spans half a degree on both axes.
constexpr int kW = 720, kH = 360;

// Red holds the column centre and green the row centre, scaled to 16 bits. Column 0 stores 0.5 /
// 720 * 65535, rounded to 46, and neighbouring columns differ by about 91, so a value identifies
// its pixel; 8 bits could not tell 720 columns apart.
bool WriteCoordinateImage(const std::string &path)
{
    std::vector<uint16_t> px(kW * kH * 3);
    for (int j = 0; j < kH; j++)
        for (int i = 0; i < kW; i++) {
            uint16_t *p = &px[(j * kW + i) * 3];
            p[0] = (uint16_t)std::lround((i + 0.5) / kW * 65535.0);
            p[1] = (uint16_t)std::lround((j + 0.5) / kH * 65535.0);
            p[2] = 0;
        }
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    /* rgb48le: little-endian 16-bit samples. */
    std::vector<unsigned char> bytes(px.size() * 2);
    // Splitting by shifts gives the same file whatever the byte order of the host.
    for (size_t k = 0; k < px.size(); k++) {
        bytes[2 * k] = (unsigned char)(px[k] & 0xff);
        bytes[2 * k + 1] = (unsigned char)(px[k] >> 8);
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write, and a failed final
    // flush also counts as failure.
    return std::fclose(f) == 0 && ok;
}

// Expects at least 720 * 360 * 6 bytes; on a shorter file it returns false and leaves px as it
// was.
bool ReadImage(const std::string &path, std::vector<uint16_t> *px)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<unsigned char> bytes(kW * kH * 6);
    size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (n != bytes.size()) return false;
    px->resize(kW * kH * 3);
    for (size_t k = 0; k < px->size(); k++)
        (*px)[k] = (uint16_t)(bytes[2 * k] | (bytes[2 * k + 1] << 8));
    return true;
}

TEST(ViewRotationTest, MatchesFfmpegV360)
{
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg missing";
    std::string dir = FreshTestTempFolder("v360");
    ASSERT_FALSE(dir.empty());
    std::string in = dir + "/in.raw", out = dir + "/out.raw";
    ASSERT_TRUE(WriteCoordinateImage(in));
    struct Angles {
        float lon, lat, spin;
    } cases[] = {{40, 0, 0}, {0, 30, 0}, {0, 0, 25}, {-120, 55, -70}, {75, -20, 160}};
    // The first three cases turn about one axis each; the last two combine all three angles, so
    // the order of the turns matters too.
    for (const Angles &a : cases) {
        SCOPED_TRACE(testing::Message()
                     << "lon " << a.lon << " lat " << a.lat << " spin " << a.spin);
        char cmd[512];
        // Nearest sampling keeps each stored coordinate whole; blending across the seam would
        // average u near 0 and near 1 into a false middle.
        std::snprintf(cmd, sizeof cmd,
                      "ffmpeg -v error -y -f rawvideo -pix_fmt rgb48le -s %dx%d -i '%s' -vf "
                      "v360=input=e:output=e:yaw=%g:pitch=%g:roll=%g:interp=near -f rawvideo "
                      "-pix_fmt rgb48le '%s'",
                      kW, kH, in.c_str(), a.lon, a.lat, -a.spin, out.c_str());
        ASSERT_EQ(std::system(cmd), 0);
        std::vector<uint16_t> px;
        ASSERT_TRUE(ReadImage(out, &px));
        ViewRotation r;
        RotationFromDegrees(a.lon, a.lat, a.spin, &r);
        double worst = 0;
        int compared = 0;
        // The strides visit 51 rows by 66 columns, 3366 pixels before the pole skip.
        for (int j = 3; j < kH; j += 7)
            for (int i = 1; i < kW; i += 11) {
                /* Output pixel -> view direction: the inverse of the
           equirectangular input (ue = 1 - U). */
                float uo = (i + 0.5f) / kW, vo = (j + 0.5f) / kH;
                Vec3f d = EquirectToDirF(1.0f - uo, vo);
                ApplyOrientation(&r, -1, &d);
                double U, V;
                DirToEquirect(Vec3FromFloat(d), &U, &V);
                double u = 1.0 - U, v = V;
                if (v < 0.02 || v > 0.98) continue; /* u is meaningless at the poles */
                const uint16_t *p = &px[(j * kW + i) * 3];
                double fu = p[0] / 65535.0, fv = p[1] / 65535.0;
                double du = std::fabs(fu - u);
                // For example, 0.999 against 0.001 differs by 0.998, which becomes 0.002.
                du = std::fmin(du, 1.0 - du); /* across the seam */
                worst = std::fmax(worst, std::fmax(du * kW, std::fabs(fv - v) * kH));
                compared++;
            }
        // Keeps the limit on worst from passing merely because nearly every pixel was skipped.
        EXPECT_GT(compared, 1000);
        EXPECT_LT(worst, 1.5) << "pixels"; // nearest sampling: within a pixel or so
    }
    // rmdir removes only an empty folder, so both files go first.
    std::remove(in.c_str());
    std::remove(out.c_str());
    rmdir(dir.c_str());
}

} // namespace
