;; Hatch patterns shipped with the platform.
;;
;; A definition is a header line "*NAME, description" followed by one line per
;; family of parallel lines:
;;   angle, x-origin, y-origin, delta-x, delta-y [, dash1, dash2, ...]
;; angle in degrees; the origin is a point of the first line; delta-x is the
;; shift along the line and delta-y the distance between successive lines;
;; dashes as in line types (positive a dash, negative a gap, 0 a dot).
;; All lengths are in drawing units (millimetres) at pattern scale 1.

*SOLID, Solid fill
45, 0,0, 0,3.175

*ANSI31, ANSI iron, brick, stone masonry
45, 0,0, 0,3.175
*ANSI32, ANSI steel
45, 0,0, 0,9.525
45, 4.490128053,0, 0,9.525
*ANSI33, ANSI bronze, brass, copper
45, 0,0, 0,6.35
45, 4.490128053,0, 0,6.35, 3.175,-1.5875
*ANSI34, ANSI plastic, rubber
45, 0,0, 0,19.05
45, 4.490128053,0, 0,19.05
45, 8.9802561314,0, 0,19.05
45, 13.4703841844,0, 0,19.05
*ANSI35, ANSI fire brick, refractory material
45, 0,0, 0,6.35
45, 4.490128053,0, 0,6.35, 7.9375,-1.5875,0,-1.5875
*ANSI36, ANSI marble, slate, glass
45, 0,0, 5.55625,3.175, 7.9375,-1.5875,0,-1.5875
*ANSI37, ANSI lead, zinc, magnesium, sound and electric insulation
45, 0,0, 0,3.175
135, 0,0, 0,3.175
*ANSI38, ANSI aluminium
45, 0,0, 0,3.175
135, 0,0, 6.35,3.175, 7.9375,-4.7625

*ANGLE, Angle steel
0, 0,0, 0,6.985, 5.08,-1.905
90, 0,0, 0,6.985, 5.08,-1.905
*BRICK, Brick or masonry
0, 0,0, 0,6.35
90, 0,0, 6.35,6.35, 6.35,-6.35
*CROSS, Series of crosses
0, 0,0, 6.35,6.35, 3.175,-9.525
90, 1.5875,-1.5875, 6.35,6.35, 3.175,-9.525
*DASH, Dashed lines
0, 0,0, 3.175,3.175, 3.175,-3.175
*DOTS, Series of dots
0, 0,0, 0.79375,1.5875, 0,-1.5875
*EARTH, Earth or ground (subterranean)
0, 0,0, 6.35,6.35, 6.35,-6.35
0, 0,2.38125, 6.35,6.35, 6.35,-6.35
0, 0,4.7625, 6.35,6.35, 6.35,-6.35
90, 0.79375,5.55625, 6.35,6.35, 6.35,-6.35
90, 3.175,5.55625, 6.35,6.35, 6.35,-6.35
90, 5.55625,5.55625, 6.35,6.35, 6.35,-6.35
*GRASS, Grass area
90, 0,0, 17.9605122374,17.9605122374, 4.7625,-31.1585245002
45, 0,0, 0,25.4, 4.7625,-20.6375
135, 0,0, 0,25.4, 4.7625,-20.6375
*HONEY, Honeycomb
0, 0,0, 4.7625,2.749630645, 3.175,-6.35
120, 0,0, 4.7625,2.749630645, 3.175,-6.35
60, 3.175,0, 4.7625,2.749630645, 3.175,-6.35
*LINE, Parallel horizontal lines
0, 0,0, 0,3.175
*NET, Horizontal and vertical grid
0, 0,0, 0,3.175
90, 0,0, 0,3.175
*SQUARE, Small aligned squares
0, 0,0, 0,3.175, 3.175,-3.175
90, 0,0, 0,3.175, 3.175,-3.175
*STARS, Star of David
0, 0,0, 0,5.4992613154, 3.175,-3.175
60, 0,0, 0,5.4992613154, 3.175,-3.175
120, 3.175,0, 0,5.4992613154, 3.175,-3.175
*ZIGZAG, Staircase effect
0, 0,0, 3.175,3.175, 3.175,-3.175
90, 3.175,0, 3.175,3.175, 3.175,-3.175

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
