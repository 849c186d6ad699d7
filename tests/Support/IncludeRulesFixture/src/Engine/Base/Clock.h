// A base file that reaches up into the runtime: the include rules refuse it.
#pragma once
#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"
