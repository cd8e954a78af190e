package com.kitewell.orvalent.api;

public class OV_FuncParamSpec {
    public OV_FuncParamSpec(String name, int dir, int type) {
    }
}
