;; Hatch patterns shipped with the platform.
;;
;; A definition is a header line "*NAME, description" followed by one line per
;; family of parallel lines:
;;   angle, x-origin, y-origin, delta-x, delta-y [, dash1, dash2, ...]
;; angle in degrees; the origin is a point of the first line; delta-x is the
;; shift along the line and delta-y the distance between successive lines;
;; dashes as in line types (positive a dash, negative a gap, 0 a dot).
;; All lengths are in drawing units at pattern scale 1.

*SOLID, Solid fill
45, 0,0, 0,.125

*ANSI31, ANSI iron, brick, stone masonry
45, 0,0, 0,.125
*ANSI32, ANSI steel
45, 0,0, 0,.375
45, .176776695,0, 0,.375
*ANSI33, ANSI bronze, brass, copper
45, 0,0, 0,.25
45, .176776695,0, 0,.25, .125,-.0625
*ANSI34, ANSI plastic, rubber
45, 0,0, 0,.75
45, .176776695,0, 0,.75
45, .353553391,0, 0,.75
45, .530330086,0, 0,.75
*ANSI35, ANSI fire brick, refractory material
45, 0,0, 0,.25
45, .176776695,0, 0,.25, .3125,-.0625,0,-.0625
*ANSI36, ANSI marble, slate, glass
45, 0,0, .21875,.125, .3125,-.0625,0,-.0625
*ANSI37, ANSI lead, zinc, magnesium, sound and electric insulation
45, 0,0, 0,.125
135, 0,0, 0,.125
*ANSI38, ANSI aluminium
45, 0,0, 0,.125
135, 0,0, .25,.125, .3125,-.1875

*ANGLE, Angle steel
0, 0,0, 0,.275, .2,-.075
90, 0,0, 0,.275, .2,-.075
*BRICK, Brick or masonry
0, 0,0, 0,.25
90, 0,0, .25,.25, .25,-.25
*CROSS, Series of crosses
0, 0,0, .25,.25, .125,-.375
90, .0625,-.0625, .25,.25, .125,-.375
*DASH, Dashed lines
0, 0,0, .125,.125, .125,-.125
*DOTS, Series of dots
0, 0,0, .03125,.0625, 0,-.0625
*EARTH, Earth or ground (subterranean)
0, 0,0, .25,.25, .25,-.25
0, 0,.09375, .25,.25, .25,-.25
0, 0,.1875, .25,.25, .25,-.25
90, .03125,.21875, .25,.25, .25,-.25
90, .125,.21875, .25,.25, .25,-.25
90, .21875,.21875, .25,.25, .25,-.25
*GRASS, Grass area
90, 0,0, .707106781,.707106781, .1875,-1.226713563
45, 0,0, 0,1, .1875,-.8125
135, 0,0, 0,1, .1875,-.8125
*HONEY, Honeycomb
0, 0,0, .1875,.108253175, .125,-.25
120, 0,0, .1875,.108253175, .125,-.25
60, .125,0, .1875,.108253175, .125,-.25
*LINE, Parallel horizontal lines
0, 0,0, 0,.125
*NET, Horizontal and vertical grid
0, 0,0, 0,.125
90, 0,0, 0,.125
*SQUARE, Small aligned squares
0, 0,0, 0,.125, .125,-.125
90, 0,0, 0,.125, .125,-.125
*STARS, Star of David
0, 0,0, 0,.216506351, .125,-.125
60, 0,0, 0,.216506351, .125,-.125
120, .125,0, 0,.216506351, .125,-.125
*ZIGZAG, Staircase effect
0, 0,0, .125,.125, .125,-.125
90, .125,0, .125,.125, .125,-.125

;; Patterns of the Russian drafting standard.
*КИРПИЧ, Кирпичная кладка
0, 0,0, 0,1
90, 0,0, 1,1, 1,-1
*МЕТАЛЛ, Металлы и твёрдые сплавы
45, 0,0, 0,.125
*ГРУНТ, Грунт естественный
45, 0,0, 0,.5, .25,-.25
135, .25,0, 0,.5, .25,-.25
*БЕТОН, Бетон
45, 0,0, .09375,.1875, .0625,-.125
0, .03,.05, .2,.17, 0,-.2
