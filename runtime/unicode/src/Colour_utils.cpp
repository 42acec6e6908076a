/*
 * Holds the palette and two sets that classify its entries by index, not by colour value. An
 * entry's place in the table is therefore its identity: inserting, removing or moving one shifts
 * the indexes after it, and both sets must be changed to match.
 */
#include "Colour_utils.h"

namespace Colour_utils {

// Values are 0xBBGGRR, red in the lowest byte: Orange, 0x00A5FF, is red FF, green A5, blue 00.
const TNamedColour Standard_Colours[StandardColourCount] = {
    {u"Button face", 0xC0C0C0},   {u"Highlight", 0x800000},    {u"Active caption", 0x800000},
    {u"Black", 0x000000},         {u"White", 0xFFFFFF},        {u"Maroon", 0x000080},
    {u"Green", 0x008000},         {u"Olive", 0x008080},        {u"Navy", 0x800000},
    {u"Purple", 0x800080},        {u"Teal", 0x808000},         {u"Grey", 0x808080},
    {u"Silver", 0xC0C0C0},        {u"Red", 0x0000FF},          {u"Lime", 0x00FF00},
    {u"Yellow", 0x00FFFF},        {u"Blue", 0xFF0000},         {u"Fuchsia", 0xFF00FF},
    {u"Aqua", 0xFFFF00},          {u"Money green", 0xC0DCC0},  {u"Sky blue", 0xF0CAA6},
    {u"Cream", 0xF0FBFF},         {u"Medium grey", 0xA4A0A0},  {u"Orange", 0x00A5FF},
    {u"Brown", 0x2A2AA5},         {u"Pink", 0xCBC0FF},         {u"Gold", 0x00D7FF},
    {u"Dark green", 0x006400},    {u"Dark blue", 0x8B0000},    {u"Dark red", 0x00008B},
    {u"Light blue", 0xE6D8AD},    {u"Light green", 0x90EE90},  {u"Lavender", 0xFAE6E6},
    {u"Beige", 0xDCF5F5},         {u"Indigo", 0x82004B},       {u"Violet", 0xEE82EE},
    {u"Turquoise", 0xD0E040},     {u"Chocolate", 0x1E69D2},
};

// Silver (12) has the same value as Button face (0) but is not a member, as only the index counts.
const TColourIndexSet WindowsColours{0, 1, 2};

const TColourIndexSet LightColours{0, 4, 12, 14, 15, 18, 19, 20, 21, 22, 23, 25, 26, 30, 31, 32, 33, 35, 36};

}  // namespace Colour_utils
