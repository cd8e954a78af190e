package com.kitewell.orvalent.api;

public class OV_VarType {
    public static final int kVoid = -2, kInvalid = -1, kFloat = 0, kString = 1, kEntity = 2, kVector = 3,
        kData = 4, kAny = 5, kInteger = 6, kBoolean = 7, kArray = 8;
}
