// The colour record of the host's graphics system: red, green and blue
// intensities and an unused filler byte.
#pragma once

struct ZcGsColor {
  unsigned char m_red = 0;
  unsigned char m_green = 0;
  unsigned char m_blue = 0;
  unsigned char m_filler = 0;
};
