/* Solid set-up: BuildSolid puts the solid of one SolidId into a NetModel.
   A stored solid points the model at its static tables and sets its
   options; a generated solid runs its generator and is unfolded into a
   net. The first step of BuildNet; host's thread only. */
#pragma once

#include <cstdint>

#include "platform/filter_record.h"

struct NetModel;

/* Sets up the solid and returns the model's net vertex count. The reserved
   flag is not read; fullDetail (false only for previews) is passed to the
   generators that take it. An id that is neither stored nor generated
   leaves the model without faces. */
int32_t BuildSolid(NetModel *model, int32_t solidId, int32_t reserved, BufferProcs *allocator,
                   int32_t fullDetail);
