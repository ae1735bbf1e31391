// The default level's name, for the generation that names its files after it.
#pragma once

#include "model/level_name.h"
