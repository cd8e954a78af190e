package com.kitewell.orvalent.api;

public class OV_ParamDir {
    public static final int kIn = 0, kOut = 1, kInOut = 2, kNone = 3;
}
