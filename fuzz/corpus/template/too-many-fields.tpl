/00
TEMPLATE_NAME:      BROKEN;
  3  1  0
WAVEDESC: BLOCK
<  0>     A: long
<  4>     B: long
