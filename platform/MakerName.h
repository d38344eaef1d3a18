#pragma once

namespace rimo::platform
{

/** The maker: its folder in both application-data roots, the first word of the
    plug-in's name and the holder of its copyright. */
constexpr const char* makerName = "Rimo Digital";

} // namespace rimo::platform
