/* STAND-IN for the solid catalogue's sphericon test until the catalogue
   lands; drop this file and solid_catalogue_standin.cpp then. */
#ifndef POLYHEDRA_SOLID_CATALOGUE_STANDIN_H
#define POLYHEDRA_SOLID_CATALOGUE_STANDIN_H

#include <cstdint>

bool ModeIsSphericon(int32_t mode);

#endif
