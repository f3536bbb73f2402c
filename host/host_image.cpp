/* host_image.cpp: images in and out through OpenImageIO, at the host's depths. */
#include "host/host_image.h"

#include <math.h>
#include <string.h>

#include <OpenImageIO/imageio.h>

using OIIO::ImageInput;
using OIIO::ImageOutput;
using OIIO::ImageSpec;
using OIIO::TypeDesc;

bool ShapeHostImage(HostImage *image, int32_t width, int32_t height, int32_t channels,
                    bool alphaLast, int32_t depth)
{
    if (width <= 0 || height <= 0 || channels <= 0 || channels > 64 ||
        (depth != 8 && depth != 16 && depth != 32))
        return false;
    /* The FilterRecord's 32-bit rectangles and row bytes bound the image. */
    int64_t rowBytes = (int64_t)width * channels * (depth / 8);
    if (width > 300000 || height > 300000 || rowBytes > INT32_MAX ||
        rowBytes * height > ((int64_t)1 << 36))
        return false;
    image->width = width;
    image->height = height;
    image->channels = channels;
    image->depth = depth;
    image->hasAlpha = alphaLast && (channels == 2 || channels == 4);
    image->multichannel = !(channels == 1 || channels == 3 || image->hasAlpha);
    image->colorChannels =
        image->multichannel ? channels : (image->hasAlpha ? channels - 1 : channels);
    image->pixels.assign((size_t)(rowBytes * height), 0);
    return true;
}

bool ReadHostImage(const std::string &path, HostImage *image, std::string *error)
{
    /* Colours with alpha reach the plug-in as the file stores them (straight alpha),
     * not multiplied by alpha as the library would otherwise deliver them. */
    ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    auto input = ImageInput::open(path, &config);
    if (!input) {
        *error = "cannot read " + path + ": " + OIIO::geterror();
        return false;
    }
    const ImageSpec &spec = input->spec();
    TypeDesc::BASETYPE base = (TypeDesc::BASETYPE)spec.format.basetype;
    int32_t depth = 16;
    if (base == TypeDesc::UINT8 || base == TypeDesc::INT8)
        depth = 8;
    else if (base == TypeDesc::HALF || base == TypeDesc::FLOAT || base == TypeDesc::DOUBLE)
        depth = 32;
    /* Two or four channels are grey or RGB with alpha when the file marks the last one as
     * alpha; four unmarked channels (CMYK, say) are multichannel. */
    bool alphaLast = spec.alpha_channel == spec.nchannels - 1;
    if (!ShapeHostImage(image, spec.width, spec.height, spec.nchannels, alphaLast, depth)) {
        *error = path + ": unsupported image size or channel count";
        return false;
    }
    bool ok;
    if (depth == 16) {
        std::vector<uint16_t> wide((size_t)spec.width * spec.height * spec.nchannels);
        ok = input->read_image(0, 0, 0, spec.nchannels, TypeDesc::UINT16, wide.data());
        uint16_t *out = (uint16_t *)image->pixels.data();
        for (size_t i = 0; ok && i < wide.size(); i++) /* 0..65535 to 0..32768, rounded */
            out[i] = (uint16_t)(((uint32_t)wide[i] * 32768u + 32767u) / 65535u);
    } else {
        ok =
            input->read_image(0, 0, 0, spec.nchannels,
                              depth == 8 ? TypeDesc::UINT8 : TypeDesc::FLOAT, image->pixels.data());
    }
    if (!ok) {
        *error = "cannot read " + path + ": " + input->geterror();
        return false;
    }
    const OIIO::ParamValue *icc = spec.find_attribute("ICCProfile");
    image->iccProfile.clear();
    if (icc != nullptr && icc->type().basetype == TypeDesc::UINT8) {
        const unsigned char *data = (const unsigned char *)icc->data();
        image->iccProfile.assign(data, data + icc->type().numelements() * icc->nvalues());
    }
    image->fileFormat = input->format_name();
    image->compression = spec.get_string_attribute("compression");
    input->close();
    return true;
}

bool WriteHostImage(const std::string &path, const std::string &formatPath, const HostImage &image,
                    std::string *error)
{
    auto output = ImageOutput::create(formatPath);
    if (!output) {
        *error = "cannot write " + formatPath + ": " + OIIO::geterror();
        return false;
    }
    TypeDesc format = image.depth == 8    ? TypeDesc::UINT8
                      : image.depth == 16 ? TypeDesc::UINT16
                                          : TypeDesc::FLOAT;
    ImageSpec spec(image.width, image.height, image.channels, format);
    spec.alpha_channel = image.hasAlpha ? image.channels - 1 : -1;
    if (image.hasAlpha || image.colorChannels == 1 || image.colorChannels == 3) {
        static const char *grey[] = {"Y", "A"}, *rgb[] = {"R", "G", "B", "A"};
        spec.channelnames.clear();
        for (int32_t c = 0; c < image.channels; c++)
            spec.channelnames.push_back(image.colorChannels == 1 ? grey[c] : rgb[c]);
    }
    spec.attribute("oiio:UnassociatedAlpha",
                   1); /* the pixels are straight alpha: store them as they are */
    if (!image.iccProfile.empty())
        spec.attribute("ICCProfile", TypeDesc(TypeDesc::UINT8, (int)image.iccProfile.size()),
                       image.iccProfile.data());
    if (!image.compression.empty() && image.fileFormat == output->format_name())
        spec.attribute("compression", image.compression);
    if (!output->open(path, spec)) {
        *error = "cannot write " + path + ": " + output->geterror();
        return false;
    }
    bool ok;
    if (image.depth == 16) {
        const uint16_t *in = (const uint16_t *)image.pixels.data();
        std::vector<uint16_t> wide(image.pixels.size() / 2);
        for (size_t i = 0; i < wide.size(); i++) { /* 0..32768 to 0..65535, rounded, clamped */
            uint32_t v = in[i] > 32768 ? 32768u : in[i];
            wide[i] = (uint16_t)((v * 65535u + 16384u) / 32768u);
        }
        ok = output->write_image(TypeDesc::UINT16, wide.data());
    } else {
        ok = output->write_image(format, image.pixels.data());
    }
    if (!ok || !output->close()) {
        *error = "cannot write " + path + ": " + output->geterror();
        return false;
    }
    return true;
}
