/* frame/work_store.h includes this name; the records live in lazy_tables.h. */
#pragma once
#include "projections/lazy_tables.h"
