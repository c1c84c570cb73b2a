// The heavier unit kinds' engines as a slot owns them, gathered in one place for the rack. Each
// engine is created on the message thread when its kind first enters a slot and prepared with the
// rack; each has its own files.
#pragma once

#include "units/BoomrigEngine.h"
#include "units/ChorusEngine.h"
#include "units/CorvaneEqEngine.h"
#include "units/DelayEngine.h"
#include "units/DisperserEngine.h"
#include "units/FlangerEngine.h"
#include "units/ReverbEngine.h"
