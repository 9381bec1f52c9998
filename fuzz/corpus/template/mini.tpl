/00
TEMPLATE_NAME:      MINI_1;
  2  4  2
WAVEDESC: BLOCK
<  0>     NAME: string
<  8>     COMM_TYPE: enum
              _0      byte
              _1      word
              endenum
< 10>     COUNT: long
/00
DATA_ARRAY_1: ARRAY
<  0>     MEASUREMENT: data
/00
