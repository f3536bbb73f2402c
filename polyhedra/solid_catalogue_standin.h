/* STAND-IN for the solid catalogue's sphericon test until the catalogue
   lands; drop this file and solid_catalogue_standin.cpp then. */
#pragma once

#include <cstdint>

bool ModeIsSphericon(int32_t mode);
