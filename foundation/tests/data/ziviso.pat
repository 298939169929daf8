;; Hatch patterns for the foundation tests
*ANSI31, ANSI Iron, Brick, Stone masonry
45, 0,0, 0,.125
*SOLID, Solid fill
45, 0,0, 0,.125
*КИРПИЧ, Кирпичная кладка
0, 0,0, 0,1
90, 0,0, 0,1, 1,-1
